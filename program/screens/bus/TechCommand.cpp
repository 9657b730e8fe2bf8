/*
 * Helpers through which the technician screens write a register over the bus, using the polling
 * form. Send queues the command while polling runs; otherwise it drives the command itself through
 * TraiteCommande.
 */
#include "program/screens/bus/TechCommand.h"

#include "platform/Forms.h"
#include "platform/RtError.h"
#include "platform/SerialControl.h"
#include "program/bus/wPolling.h"
#include "program/core/FormNames.h"

namespace TechCommand {

wPolling* Engine()
{
    return plat::Forms::GetAs<wPolling>(FormNames::wPolling);
}

bool Running()
{
    const wPolling* engine = Engine();
    return engine && engine->Run();
}

CommandPtr Write(wPolling& polling, int module, int reg, qint16 value)
{
    return CommandClass::Write(module, reg, {value}, polling.engine().now());
}

void Send(wPolling& polling, const CommandPtr& cmd)
{
    if (polling.Run()) {
        polling.SendCommand(cmd);
        return;
    }
    // The error count is restarted so that a command sent again gets all of its MaxAttempts.
    cmd->ErrorsClear();
    // Counted here as well: a command not yet due changes nothing when tried.
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        // Stops once the command is done or its own error count has reached the limit, whichever
        // comes first.
        if (cmd->ErrorCount() >= MaxAttempts || cmd->CmdType() == CommandClass::CmdDone)
            return;
        polling.TraiteCommande(*cmd);
        if (!polling.CommBus().PortOpen())
            return;
    }
}

} // namespace TechCommand
