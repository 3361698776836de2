#include "platform/core/BothLanguages.h"

#include "platform/core/Errors.h"

namespace {

constexpr QChar LineBreak = u'\n';

} // namespace

QString InBothLanguages(const QString &english, const QString &arabic)
{
    return english + LineBreak + arabic;
}

QString EnglishLineOf(const QString &text)
{
    return text.section(LineBreak, 0, 0);
}

QString ArabicLineOf(const QString &text)
{
    const qsizetype lineBreak = text.indexOf(LineBreak);
    return lineBreak < 0 ? text : text.mid(lineBreak + 1);
}

bool HoldsBothLanguages(const QString &text)
{
    return text.contains(LineBreak);
}

QString SentText(const std::exception &error)
{
    if (const auto *appError = dynamic_cast<const AppError *>(&error); appError && !appError->arabicMessage().isEmpty())
        return InBothLanguages(appError->message(), appError->arabicMessage());
    return ExceptionText(error);
}
