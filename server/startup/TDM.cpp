#include "server/startup/TDM.h"

#include "server/schema/LabFunctions.h"

TDM::TDM()
{
    Conn.factory().addConnectionHook(registerLabFunctions);
    Conn.factory().checkpointInBackground();
}
