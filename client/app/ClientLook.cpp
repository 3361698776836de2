#include "client/app/ClientLook.h"

#include "foundation/utils/Log.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QTranslator>

QIcon ProductIcon()
{
    Q_INIT_RESOURCE(client);
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/dravenor-%1.png").arg(size), QSize(size, size));
    return icon;
}

// A desktop without a theme of its own (a bare window manager) leaves Qt with "hicolor", which
// holds application icons only, and a platform without a desktop (offscreen) with no folder to
// search: the themes lie in the "icons" folders of the system's data folders.
void InstallClientLook()
{
    QApplication::setWindowIcon(ProductIcon());
    QStringList searchPaths = QIcon::themeSearchPaths();
    for (const QString &folder :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory)) {
        if (!searchPaths.contains(folder))
            searchPaths.append(folder);
    }
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setFallbackThemeName(ClientIconTheme);
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(ClientIconTheme);
}

bool InstallQtTranslations(Qt::LayoutDirection language)
{
    static QPointer<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed.data();
    }
    if (language != Qt::RightToLeft)
        return true;
    auto *translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_ar"), folder)) {
        WriteLogLine(QStringLiteral("Qt's Arabic translations were not found in %1.").arg(folder));
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}
