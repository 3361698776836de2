/*
 * Registers itself as the server's desk for as long as it lives. Yes/no questions go to the shared
 * box with false as its second argument, and each progress request gets a new ProgressWindow.
 */
#include "server/ui/DesktopDesk.h"

#include "foundation/uiutils/MessageBoxes.h"
#include "server/ui/ProgressBarForm.h"

DesktopDesk::DesktopDesk()
{
    SetServerDesk(this);
}

DesktopDesk::~DesktopDesk()
{
    SetServerDesk(nullptr);
}

bool DesktopDesk::Sure(const QString &text)
{
    return ::Sure(text, false);
}

std::unique_ptr<ShownProgress> DesktopDesk::CreateProgress(int Min, int Max, const QString &CaptionA,
                                                           const QString &CaptionE)
{
    return std::make_unique<ProgressWindow>(Min, Max, CaptionA, CaptionE);
}
