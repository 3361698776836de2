/*
 * Shows a small frameless progress window while the database's version record is brought up to
 * date, then tells the version reached. The window is made only when BringDatabaseVersionUpToDate
 * calls back, so an upgrade with nothing to do shows no window.
 */
#include "server/ui/DB_Upgrade.h"

#include "foundation/controls/DialogParts.h"
#include "foundation/controls/Tx11Form.h"
#include "foundation/controls/Tx11Panel.h"
#include "server/startup/DatabaseUpgrade.h"
#include "server/ui/ServerBoxes.h"

#include <QProgressBar>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int MsgCompleted = 1;

} // namespace

TDBUpgrade::TDBUpgrade(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("DBUpgrade"));
    Fx = new Tx11Form(this);
    Fx->setOptions(FoAutoCenter);
    Fx->setCaption_a(QStringLiteral("تحديث  البرنامج"));
    Fx->setCaption_e(QStringLiteral("Program upgrade"));
    Fx->BiStrings().SetItems({{MsgCompleted, QStringLiteral("Program upgrade completed to Version:"),
                               QStringLiteral("تم تحديث البرنامج الى الاصدار :")}});

    auto *formCap = DialogCaptionPanel(this, QStringLiteral("عيادة الأسنان  ........."),
                                       QStringLiteral("Dravenor System ........."), 34);
    // The progress window stays where it opened while the database upgrades.
    formCap->setMovable(false);
    Prog = new QProgressBar(this);
    Prog->setObjectName(QStringLiteral("Prog"));
    // A range of 0 to 0 makes the bar a busy indicator with no percentage.
    Prog->setRange(0, 0);
    Prog->setValue(0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 6);
    layout->addWidget(formCap);
    layout->addWidget(Prog);
    resize(360, 80);
}

QString TDBUpgrade::CompletedText(const QString &version) const
{
    // The version follows the fixed text directly, with no space added.
    return Fx->GetBiString(MsgCompleted) + version;
}

void UpgradeDatabase(const QString &databaseFile)
{
    std::unique_ptr<TDBUpgrade> window;
    const auto reached = BringDatabaseVersionUpToDate(databaseFile, [&window] {
        window = std::make_unique<TDBUpgrade>();
        window->show();
    });
    // A version is told only when one was reached. The window stays open beneath the message until
    // this function returns and destroys it.
    if (reached)
        ShowStartUpMessage(window->CompletedText(*reached));
}
