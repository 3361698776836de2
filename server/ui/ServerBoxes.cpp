/*
 * Logs each start-up message and error, then also shows it in a box unless boxes are set to be
 * logged only or the server is ending. The flag is atomic, so several threads can set and read it.
 */
#include "server/ui/ServerBoxes.h"

#include "foundation/uiutils/MessageBoxes.h"
#include "server/startup/ServerLog.h"
#include "server/startup/ServerStartup.h"

#include <atomic>

namespace {

std::atomic<bool> boxesLoggedOnly = false;

bool MayShowBox()
{
    return !boxesLoggedOnly && !IsServerEnding();
}

} // namespace

void SetStartUpBoxesLoggedOnly(bool loggedOnly)
{
    boxesLoggedOnly = loggedOnly;
}

void ShowStartUpMessage(const QString &text)
{
    ServerLogLine(text);
    if (MayShowBox())
        ShowMsg(text);
}

void ShowStartUpError(const QString &text)
{
    ServerLogLine(text);
    if (MayShowBox())
        ShowError(text);
}
