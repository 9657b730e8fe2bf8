/*
 * Logs a user in by code and checks access levels. ApplyCode decides the login from the typed
 * code, the configured service code, the working configuration's users and the current time. It
 * then sets the global level and name, traces the login line when there is one, and tells the
 * engine. AskPassword shows the user-code dialog as a masked login and, once it is confirmed,
 * hands the code to ApplyCode.
 */
#include "program/core/Login.h"

#include "VexLib22/_LogFileClass.h"
#include "platform/DateTime.h"
#include "platform/Forms.h"
#include "platform/Guard.h"
#include "program/core/AccessControl.h"
#include "program/core/Config.h"
#include "program/core/Globals.h"
#include "program/core/PollingLink.h"
#include "program/core/dlgUserCodes.h"
#include "program/core/FormNames.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {

std::vector<UserEntry> configuredUsers()
{
    // With no working configuration this raises an error; it never returns an empty user list.
    if (!gConfig)
        plat::raise(plat::rt::ObjectVariableNotSet);
    return AccessControl::UsersOf(gConfig);
}

} // namespace

namespace Login {

void ApplyCode(const QString& code)
{
    const AccessControl::Login login = AccessControl::Decide(code, Config::GetConfig(ServiceCodeKey), configuredUsers(),
                                                             plat::DateTime::now());
    gUserLevel = login.level;
    gUserName = login.name;
    if (login.traceLine) {
        gTraceLog().Comment(*login.traceLine);
        gTraceLog().FlushFile();
    }
    // Engine loads the hidden engine form when needed; once the program ends it gives nullptr, and
    // no event is sent.
    if (PollingLink* engine = Polling::Engine())
        engine->SendStationEvent(Polling::StationEvent::UserChange);
}

} // namespace Login

namespace Config {

bool AskPassword(plat::Form* owner)
{
    bool answer = false;
    QPointer<plat::Form> dialog;
    plat::guard(QStringLiteral("Config.AskPassword"), [&] {
        auto* dlg = plat::Forms::GetAs<dlgUserCodes>(FormNames::dlgUserCodes);
        if (!dlg)
            return;
        dialog = dlg;
        // A login: no level, no name, the code masked.
        dlg->imgCmd(dlgUserCodes::CmdLevelDown)->hide();
        dlg->imgCmd(dlgUserCodes::CmdLevelUp)->hide();
        dlg->lblPwdLevel->hide();
        dlg->lblLevel->hide();
        dlg->txtPwd(0)->hide();
        dlg->txtPwd(1)->setEchoMode(QLineEdit::Password);
        dlg->Show(true, owner);
        // The dialog may have been unloaded while it was open (inactivity
        // logout): that is no confirmation.
        if (!dialog || dlg->IsUnloaded() || !dlg->Ok())
            return;
        const QString code = dlg->txtPwd(1)->text();
        plat::Forms::Unload(dlg);
        Login::ApplyCode(code);
        answer = true;
    });
    // Unloads the dialog when it is still loaded: after a cancel, or when the guard caught an
    // error before the confirmed path unloaded it.
    if (dialog && !dialog->IsUnloaded())
        plat::Forms::Unload(dialog);
    return answer;
}

bool AccessOk(int level)
{
    bool ok = false;
    // An error caught by the guard leaves ok false, so access is refused.
    plat::guard(QStringLiteral("Config.AccessOk"), [&] { ok = AccessControl::AccessOk(level, gUserLevel, configuredUsers()); });
    return ok;
}

} // namespace Config
