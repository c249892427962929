// Reading form definitions: the value syntax, nesting, binding by name, and the errors
// a faulty definition gives.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "ui/forms/form_reader.h"
#include "ui/forms/image.h"

namespace {

// Runs form definitions, given as text, through the reader and checks what comes out: the parsed
// tree, the filled form or the error's message. TTestForm is the form to fill, and info_with pairs
// a definition with a table that publishes its field and its method by name. read_form takes both,
// so a name in the text reaches a member only through that table. error_of follows the same path
// but returns a thrown FormError's text, for the test of faults to search.
class TTestForm : public TForm {
public:
    // Null until the form is read, so a set pointer shows that the reader bound the object of that
    // name.
    TImage* Picture1 = nullptr;
    int clicks = 0;
    // Counts its calls, so one click on the picture shows that the name given for OnClick led to
    // this method on this very form.
    void klik(TObject* /*Sender*/) { ++clicks; }
};

forms::ClassInfo info_with(std::string_view definition) {
    return {"TTestForm",
            definition,
            {forms::published_field("Picture1", &TTestForm::Picture1)},
            {forms::published_method("klik", &TTestForm::klik)}};
}

// Gives the message of a FormError, and lets an exception of another type through to fail the
// test. "no error" contains none of the parts searched for, so a faulty definition that is read
// without complaint fails too.
std::string error_of(std::string_view definition) {
    TTestForm form;
    try {
        forms::read_form(form, info_with(definition));
    } catch (const forms::FormError& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(FormDefinition, ParsesValuesOfEveryKindInStoredOrder) {
    // The raw string opens with a line break, so the parser meets an empty line before the
    // object's. The ) in the caption does not end the string, as no double quote follows it.
    forms::ObjectNode const root = forms::parse_form_definition(R"(
object Form1: TTestForm
  Width = -12
  Caption = 'it''s (x)'
  Color = clBtnFace
  Font.Style = [fsBold, fsItalic]
  Empty = []
  object Picture1: TImage
  end
end
)");
    EXPECT_EQ(root.name, "Form1");
    EXPECT_EQ(root.class_name, "TTestForm");
    // Font.Style counts as one property under its dotted name, and the nested object goes to
    // children, not here.
    ASSERT_EQ(root.properties.size(), 5u);
    EXPECT_EQ(root.properties[0].first, "Width");
    EXPECT_EQ(root.properties[0].second.integer, -12);
    EXPECT_EQ(root.properties[1].second.kind, forms::Value::Kind::String);
    // A doubled quote inside a quoted string stands for one quote.
    EXPECT_EQ(root.properties[1].second.text, "it's (x)");
    EXPECT_EQ(root.properties[2].second.kind, forms::Value::Kind::Identifier);
    EXPECT_EQ(root.properties[3].second.items, (std::vector<std::string>{"fsBold", "fsItalic"}));
    EXPECT_TRUE(root.properties[4].second.items.empty());
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0].class_name, "TImage");
}

TEST(FormDefinition, BuildsTheFormAndBindsFieldsAndEventsByName) {
    TTestForm form;
    forms::read_form(form, info_with(R"(
object Form1: TTestForm
  Left = 10
  Width = 108
  Height = 227
  Caption = 'hello'
  object Picture1: TImage
    Align = alClient
    OnClick = klik
  end
end
)"));
    EXPECT_EQ(form.Name, "Form1");
    EXPECT_EQ(form.Caption, "hello");
    // Width and Height are outer sizes: the frame takes 8 of the 108 and 27 of the 227.
    EXPECT_EQ(form.ClientWidth(), 100);
    EXPECT_EQ(form.ClientHeight(), 200);
    ASSERT_NE(form.Picture1, nullptr);
    EXPECT_EQ(form.Picture1->Name, "Picture1");
    EXPECT_EQ(form.Picture1->Owner(), &form);
    // The definition gives the picture no bounds; alClient alone makes it fill the client area.
    EXPECT_EQ(form.Picture1->BoundsRect(), (TRect{0, 0, 100, 200}));
    form.Picture1->Click();
    EXPECT_EQ(form.clicks, 1);
}

TEST(FormDefinition, SizesAtTheEndsOfTheIntegersGiveAClientAreaWithoutOverflow) {
    constexpr int most = std::numeric_limits<int>::max();
    struct Case {
        const char* property;
        int client_width;
        int client_height;
    };
    // Each property is read after ClientWidth = 100 and ClientHeight = 200, so the direction it
    // does not name keeps that size. Taking the frame from -2147483648, or adding it to
    // 2147483647, would leave the range of int.
    Case const cases[] = {
        {"Width = -2147483648", 0, 200},  // below the frame: no client area
        {"Height = -2147483648", 100, 0},
        {"Width = 2147483647", most - TForm::frame_width, 200},
        {"Height = 2147483647", 100, most - TForm::frame_height},
        {"ClientWidth = 2147483647", most - TForm::frame_width, 200},  // the outer size stays an int
        {"ClientHeight = 2147483647", 100, most - TForm::frame_height},
        {"ClientWidth = -2147483648", 0, 200},
        {"Width = 5", 0, 200},
    };
    for (auto const& c : cases) {
        TTestForm form;
        // info_with takes a view of this temporary string, which lives until the whole statement
        // ends, and so through read_form.
        forms::read_form(form, info_with(std::string("object Form1: TTestForm\n  ClientWidth = 100\n"
                                                     "  ClientHeight = 200\n  ") +
                                         c.property + "\nend\n"));
        EXPECT_EQ(form.ClientWidth(), c.client_width) << c.property;
        EXPECT_EQ(form.ClientHeight(), c.client_height) << c.property;
        // Outer size is client size plus frame even where less was asked for: Width = 5 gives a
        // client width of 0 and an outer width of 8.
        EXPECT_EQ(form.Width(), c.client_width + TForm::frame_width) << c.property;
        EXPECT_EQ(form.Height(), c.client_height + TForm::frame_height) << c.property;
    }
}

TEST(FormDefinition, FaultsAreReportedWithWhatIsWrong) {
    struct Case {
        const char* definition;
        const char* message_part;
    };
    Case const cases[] = {
        {"object Form1: TTestForm\n", "missing end"},
        {"object Form1: TTestForm\nend\nend\n", "line 3"},
        {"object Form1: TOtherForm\nend\n", "not TTestForm"},
        {"object Form1: TTestForm\n  Colour = clRed\nend\n", "unknown property Colour"},
        {"object Form1: TTestForm\n  Caption = 'open\nend\n", "unterminated string"},
        {"object Form1: TTestForm\n  Left = 'ten'\nend\n", "Left wants a 32-bit integer"},
        {"object Form1: TTestForm\n  Left = 99999999999\nend\n", "out of range"},
        {"object Form1: TTestForm\n  object Picture1: TButton\n  end\nend\n", "unknown class TButton"},
        {"object Form1: TTestForm\n  object Picture1: TImage\n    OnClick = klok\n  end\nend\n",
         "publishes no method klok"},
        {"object Form1: TTestForm\n  object Picture1: TImage\n    OnDblClick = klik\n  end\nend\n",
         "unknown event OnDblClick"},
    };
    // Only a part of each message is compared, so the words around it may change.
    for (auto const& c : cases)
        EXPECT_NE(error_of(c.definition).find(c.message_part), std::string::npos)
            << c.definition << " gave: " << error_of(c.definition);
}
