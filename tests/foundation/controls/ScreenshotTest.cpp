#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11Form.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/controls/Tx11Panel.h"
#include "foundation/utils/VirtualKeys.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMap>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A small screen as the programs lay one out: a title panel, a captioned edit and a row of
// buttons. Controls with a fixed size mirror exactly.
class SampleScreen : public QWidget
{
public:
    SampleScreen()
    {
        setObjectName(QStringLiteral("SampleScreen"));
        Fx = new Tx11Form(this);
        Fx->setCaption_a(QStringLiteral("بيانات الطبيب"));
        Fx->setCaption_e(QStringLiteral("Doctor"));

        auto *title = named(new Tx11Panel(this), "title");
        title->setCaption_a(QStringLiteral("بيانات الطبيب"));
        title->setCaption_e(QStringLiteral("Doctor details"));
        title->setGradFill(true);
        title->setDirection(TxLeftToRight);
        title->setTextStyle(Tx3D);
        title->setFixedHeight(41);

        auto *caption = named(new Tx11Label(this), "caption");
        caption->setCaption_a(QStringLiteral("اسم الطبيب"));
        caption->setCaption_e(QStringLiteral("Doctor name"));
        caption->setRectangle(true);
        caption->setFixedSize(101, 21);
        auto *name = named(new QLineEdit(this), "name");
        name->setFixedHeight(21);

        auto *save = named(new Tx11SpeedButton(this), "save");
        save->setCaption_a(QStringLiteral("حفظ"));
        save->setCaption_e(QStringLiteral("Save"));
        save->setHotKey(VirtualKey::F1 + 1);
        save->setFixedSize(80, 25);
        auto *ok = named(new Tx11BitBtn(this), "ok");
        ok->setCaption_a(QStringLiteral("موافق"));
        ok->setCaption_e(QStringLiteral("OK"));
        ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
        ok->setFixedSize(90, 25);
        auto *cancel = named(new Tx11BitBtn(this), "cancel");
        cancel->setCaption_a(QStringLiteral("إلغاء"));
        cancel->setCaption_e(QStringLiteral("Cancel"));
        cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
        cancel->setFixedSize(90, 25);

        auto *field = new QHBoxLayout;
        field->addWidget(caption);
        field->addWidget(name);
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(save);
        buttons->addStretch();
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(title);
        layout->addLayout(field);
        layout->addStretch();
        layout->addLayout(buttons);
        setFixedSize(420, 160);
    }

    // Where each named control lies, after the layout has run.
    QMap<QString, QRect> placement()
    {
        layout()->activate();
        QMap<QString, QRect> places;
        for (QWidget *control : m_controls)
            places.insert(control->objectName(), control->geometry());
        return places;
    }

    void saveScreenshot(const QString &language)
    {
        QDir().mkpath(QStringLiteral(DRAVENOR_SCREENSHOT_DIR));
        const QString file = QStringLiteral(DRAVENOR_SCREENSHOT_DIR "/SampleScreen-%1.png").arg(language);
        EXPECT_TRUE(grab().save(file)) << file.toStdString();
    }

    Tx11Form *Fx;

private:
    template <class Control>
    Control *named(Control *control, const char *name)
    {
        control->setObjectName(QString::fromLatin1(name));
        m_controls.append(control);
        return control;
    }

    QList<QWidget *> m_controls;
};

TEST(Screenshot, SampleScreenMirrorsInArabic)
{
    SampleScreen screen;
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    const QMap<QString, QRect> english = screen.placement();
    screen.saveScreenshot(QStringLiteral("en"));

    screen.Fx->SetLanguage(Qt::RightToLeft);
    const QMap<QString, QRect> arabic = screen.placement();
    screen.saveScreenshot(QStringLiteral("ar"));

    ASSERT_EQ(arabic.keys(), english.keys());
    for (const QString &name : english.keys()) {
        const QRect &left = english[name];
        const QRect mirrored(screen.width() - left.x() - left.width(), left.y(), left.width(), left.height());
        EXPECT_EQ(arabic[name], mirrored) << name.toStdString();
    }
    EXPECT_LT(english[QStringLiteral("caption")].x(), english[QStringLiteral("name")].x());
    EXPECT_GT(arabic[QStringLiteral("caption")].x(), arabic[QStringLiteral("name")].x());
    EXPECT_EQ(screen.findChild<Tx11BitBtn *>(QStringLiteral("ok"))->text(), QStringLiteral("موافق"));
}

} // namespace
