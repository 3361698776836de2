#pragma once

#include <QFont>
#include <QString>
#include <functional>

class QEvent;
class QWidget;

// The Arabic and English members of a bilingual control's caption, font and hint, and the one
// rule by which every bilingual control shows them. The form's Tx11Form switches languages by
// setting the form's layout direction; a control passes its change events here, and on a
// direction change it shows the Arabic members for right-to-left and the English ones
// otherwise. A blank caption of the language switched to leaves caption and font as they
// were; the hint always follows the language, blank or not.
class BiDiPair
{
public:
    // How the control shows what the pair picks. setHint may stay empty (no hint pair).
    struct Display
    {
        std::function<void(const QString &)> setCaption;
        std::function<void(const QFont &)> setFont;
        std::function<void(const QString &)> setHint;
    };

    // Both fonts start as copies of the control's present font.
    BiDiPair(QWidget *control, Display display);

    const QString &Caption_a() const { return m_captionA; }
    const QString &Caption_e() const { return m_captionE; }
    const QFont &Font_a() const { return m_fontA; }
    const QFont &Font_e() const { return m_fontE; }
    const QString &Hint_a() const { return m_hintA; }
    const QString &Hint_e() const { return m_hintE; }

    // Each setter stores the member and shows it at once when the control's direction is
    // that of its language.
    void setCaption_a(const QString &caption);
    void setCaption_e(const QString &caption);
    void setFont_a(const QFont &font);
    void setFont_e(const QFont &font);
    void setHint_a(const QString &hint);
    void setHint_e(const QString &hint);

    // Call from the control's changeEvent.
    void handleChange(const QEvent *event);
    // Shows the members of the control's present direction by the rule above.
    void showLanguage();

    bool isArabic() const;

private:
    QWidget *m_control;
    Display m_display;
    QString m_captionA;
    QString m_captionE;
    QFont m_fontA;
    QFont m_fontE;
    QString m_hintA;
    QString m_hintE;
};

// The caption and font pairs of a bilingual control as its users read and set them. A control
// derives from it after its widget class, which must exist when the pair takes its fonts, and
// hands its change events to m_pair.
class BiDiCaptioned
{
public:
    const QString &Caption_a() const { return m_pair.Caption_a(); }
    const QString &Caption_e() const { return m_pair.Caption_e(); }
    const QFont &Font_a() const { return m_pair.Font_a(); }
    const QFont &Font_e() const { return m_pair.Font_e(); }
    void setCaption_a(const QString &caption) { m_pair.setCaption_a(caption); }
    void setCaption_e(const QString &caption) { m_pair.setCaption_e(caption); }
    void setFont_a(const QFont &font) { m_pair.setFont_a(font); }
    void setFont_e(const QFont &font) { m_pair.setFont_e(font); }

protected:
    BiDiCaptioned(QWidget *control, BiDiPair::Display display) : m_pair(control, std::move(display)) {}
    ~BiDiCaptioned() = default;

    BiDiPair m_pair;
};
