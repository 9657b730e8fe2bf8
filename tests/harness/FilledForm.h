#pragma once
// A form that is only a coloured area at a place: what a test of window
// stacking needs to tell windows apart on a display.

#include "platform/Form.h"

#include <QColor>
#include <QPalette>
#include <QRect>

namespace testing_support {

class FilledForm : public plat::Form {
public:
    FilledForm(const QString& name, const QColor& colour, const QRect& place) : plat::Form(name)
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, colour);
        setPalette(p);
        setGeometry(place);
    }
};

} // namespace testing_support
