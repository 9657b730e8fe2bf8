#include "program/bus/FormsAlarmScreen.h"

#include "platform/Form.h"
#include "platform/Forms.h"
#include "program/core/FormNames.h"
#include "program/core/Global.h"

#include <QPointer>

namespace {

// The password dialog the alarm screen asked itself (to acknowledge, stop or
// leave): the operator is answering it, on the screen the alarm comes to.
bool isLoginOf(const plat::Form* form, const QWidget* screen)
{
    return form->Name() == FormNames::dlgUserCodes && form->parentWidget() == screen;
}

} // namespace

void FormsAlarmScreen::BringToFront()
{
    const QString& name = FormNames::wRunAlarms;
    if (!plat::Forms::isRegistered(name))
        return;
    const QPointer<plat::Form> screen = plat::Forms::Get(name);
    if (!screen)
        return;
    // Under the password dialog it asked itself, if one is up: brought to the
    // front, the screen stays right under its own dialogs.
    screen->Show();
    for (plat::Form* f : plat::Forms::Screens())
        if (f != screen && f->Name() != FormNames::wPolling && !isLoginOf(f, screen))
            plat::Forms::Unload(f);
    // A form unloaded with the others may have taken the screen along (its
    // unload handler runs code of its own): show it once more.
    if (Global::NbInstances(name) == 0)
        if (plat::Form* again = plat::Forms::Get(name))
            again->Show();
}
