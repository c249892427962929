// TForm1, the main window: one image filling it, whose click draws the plot.
#pragma once

#include "ui/forms/form.h"
#include "ui/forms/image.h"

class TForm1 : public TForm {
public:
    TImage* Image1 = nullptr;

    // Image1's click handler, bound by name from the form definition; draws the whole
    // plot. Sender is not used.
    void tekenen(TObject* Sender);
};

// The one TForm1, set while the application creates it.
extern TForm1* Form1;
