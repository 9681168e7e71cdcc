/*
 * Builds the context from the temporary directory, opens its database and wires in the fake search
 * service.
 */
#include "support/ProgramWithService.h"

#include "data/Database.h"

ProgramWithService::ProgramWithService() : ctx(dir.context(dialogs))
{
    ctx.app.Connection = Database::Open(dir.connectionString());
    service.setDefaultAnswer(PreparedAnswer{200, "application/soap+xml; charset=utf-8",
                                            IndexAnswer(IndexElement("ROSSI MARIO", "UE", "EU.1234") + ListDateElements())});
    // Set once the server is listening, so the context's searches reach it.
    ctx.service.host = service.hostAndPort();
}
