// Form1 and the definition it is read from.
#include "app/unit1.h"

#include "ui/forms/form_reader.h"

// Holds the form's definition as text, and the table that ties the names in it to members of
// TForm1.
TForm1* Form1 = nullptr;

namespace {

constexpr char TFORM1[] = R"(
object Form1: TForm1
  Left = 192
  Top = 107
  Width = 870
  Height = 747
  Caption = 'T(x) = x / tan(x)'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object Image1: TImage
    Left = 0
    Top = 0
    Width = 862
    Height = 720
    Align = alClient
    OnClick = tekenen
  end
end
)";

}  // namespace

// The strings "Image1" and "tekenen" must stay spelled as in the definition above; renaming a
// member means changing both. The table is built on the first call and shared by later ones.
template <>
const forms::ClassInfo& forms::class_info<TForm1>() {
    static const ClassInfo info{
        "TForm1",
        TFORM1,
        {published_field("Image1", &TForm1::Image1)},
        {published_method("tekenen", &TForm1::tekenen)},
    };
    return info;
}
