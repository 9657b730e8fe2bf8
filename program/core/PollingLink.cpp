/*
 * Reaches the bus engine form by name through the form registry. Engine loads it when needed and
 * raises when the form is no engine; Loaded only looks.
 */
#include "program/core/PollingLink.h"

#include "platform/Forms.h"
#include "platform/RtError.h"
#include "program/core/FormNames.h"

namespace Polling {

PollingLink* Engine()
{
    plat::Form* form = plat::Forms::Get(FormNames::wPolling);
    if (!form)
        return nullptr;
    auto* link = dynamic_cast<PollingLink*>(form);
    if (!link)
        plat::raise(plat::rt::ObjectDoesNotSupport);
    return link;
}

PollingLink* Loaded()
{
    return dynamic_cast<PollingLink*>(plat::Forms::Find(FormNames::wPolling));
}

} // namespace Polling
