/*
 * Builds a frameless, always-on-top dialog that states a damaged database in two selectable
 * labels: English left to right above Arabic right to left, with a horizontal rule between them, a
 * caption in both languages and an Ok button that closes the window. The window deletes itself
 * when closed. Tell fills both labels from one damage record, then fixes each label's height to
 * its wrapped text and resizes the window, so each call replaces the texts and fits the window
 * again.
 */
#include "server/ui/DatabaseDamageWindow.h"

#include "foundation/common/DatabaseDamageNotice.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/Tx11Form.h"
#include "foundation/utils/VirtualKeys.h"
#include "server/data/DatabaseDamage.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Both labels are fixed to this width, and FitHeight asks for the height at the same width, so the
// two must stay in step.
constexpr int TextWidth = 560;

QLabel *NoticeText(QWidget *parent, const char *name, Qt::LayoutDirection direction)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setLayoutDirection(direction);
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setFixedWidth(TextWidth);
    return label;
}

// A word-wrapped label in a layout does not grow to its text by itself.
void FitHeight(QLabel *label)
{
    label->setFixedHeight(label->heightForWidth(TextWidth));
}

} // namespace

TDatabaseDamageWindow::TDatabaseDamageWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("DatabaseDamage"));
    setWindowTitle(DatabaseDamageTitle(false));
    setAttribute(Qt::WA_DeleteOnClose);
    Fx = new Tx11Form(this);
    Fx->setOptions(FoAutoCenter);
    Fx->SetLanguage(Qt::LeftToRight);

    // The server speaks both languages here: whoever stands at it must be able to read it.
    const QString title = DatabaseDamageTitle(false) + QStringLiteral("  -  ") + DatabaseDamageTitle(true);
    xEnglish = NoticeText(this, "xEnglish", Qt::LeftToRight);
    xArabic = NoticeText(this, "xArabic", Qt::RightToLeft);
    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    btnOk = DialogButton(this, QStringLiteral("btnOk"), QStringLiteral("موافق"), QStringLiteral("Ok"), VirtualKey::Return);
    connect(btnOk, &QAbstractButton::clicked, this, &QDialog::close);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 6);
    layout->addWidget(DialogCaptionPanel(this, title, title, 34, 10));
    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 8);
    body->setSpacing(10);
    body->addWidget(xEnglish);
    body->addWidget(rule);
    body->addWidget(xArabic);
    layout->addLayout(body);
    layout->addLayout(DialogButtonRow({btnOk}));
}

void TDatabaseDamageWindow::Tell(const DatabaseDamage &damage)
{
    // One formatted time serves both notices; the format shows minutes but no seconds.
    const QString foundWhen = damage.foundAt.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    xEnglish->setText(DatabaseDamageNotice(false, foundWhen, damage.findings));
    xArabic->setText(DatabaseDamageNotice(true, foundWhen, damage.findings));
    // Heights are fitted only after the texts are set, because heightForWidth measures the current
    // text; adjustSize then grows or shrinks the window to the new labels.
    FitHeight(xEnglish);
    FitHeight(xArabic);
    adjustSize();
}
