/*
 * Assembles the program at start. Error handling is installed first, captions are looked up
 * through Config's texts, and every group of forms is registered. Then the engine's seams receive
 * their concrete parts: HistoProcs' rules, history and printer for the dispatcher, DirectPrinting
 * for engine printers, Config's midnight actions, a serial port factory and the system clock.
 */
#include "program/App.h"

#include "platform/Captions.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "program/bus/BusForms.h"
#include "program/bus/CommFunctions.h"
#include "program/bus/DispatchSeams.h"
#include "program/bus/PollingSeams.h"
#include "program/bus/wPolling.h"
#include "program/core/Config.h"
#include "program/core/CoreForms.h"
#include "program/core/EnginePrinter.h"
#include "program/core/ErrorHandling.h"
#include "program/core/InputDialogs.h"
#include "program/core/dlgUserCodes.h"
#include "program/runtime/DirectPrinting.h"
#include "program/runtime/HistoProcs.h"
#include "program/runtime/RuntimeForms.h"
#include "program/screens/bus/BusScreens.h"
#include "program/screens/system/SystemScreens.h"

namespace App {

void registerForms()
{
    CoreForms::registerForms();
    InputDialogs::registerForms();
    dlgUserCodes::registerForm();
    BusForms::registerForms();
    RuntimeForms::registerForms();
    SystemScreens::registerForms();
    BusScreens::registerForms();
}

void installSeams()
{
    Dispatch::Seams& dispatch = Dispatch::installed();
    // The seams hold the addresses of HistoProcs' own objects.
    dispatch.rules = &HistoProcs::Rules();
    dispatch.history = &HistoProcs::History();
    dispatch.printer = &HistoProcs::Printer();
    // The printers of the engine and of the port test are raw line printers.
    EnginePrinter::setFactory([] { return std::make_shared<DirectPrinting>(); });
    // The polling engine's midnight hook passes the current time on to Config.
    PollingSeams::installed().doMidnightActions = [](const plat::DateTime& now) { Config::DoMidnightActions(now); };
    // Each call of the factory yields a fresh serial port.
    wPolling::setPortFactory([] { return std::make_unique<plat::SerialPort>(); });
    CommFunctions::setClock(&plat::systemClock());
}

void assemble()
{
    ErrorHandling::Install();
    // Each caption is looked up by its id at the time it is asked for.
    plat::setCaptionSource([](const QString& id) { return Config::GetText(id); });
    registerForms();
    installSeams();
}

} // namespace App
