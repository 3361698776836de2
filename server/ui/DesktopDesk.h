#pragma once

#include "server/maintenance/ServerDesk.h"

// The desk of the server's desktop while it lives: the backup's and the restore's questions in
// the yes/no box, their progress in the progress window (ProgressBarForm.h).
class DesktopDesk : public ServerDesk
{
public:
    DesktopDesk();
    ~DesktopDesk() override;
    DesktopDesk(const DesktopDesk &) = delete;
    DesktopDesk &operator=(const DesktopDesk &) = delete;

    bool Sure(const QString &text) override;
    std::unique_ptr<ShownProgress> CreateProgress(int Min, int Max, const QString &CaptionA,
                                                  const QString &CaptionE) override;
};
