#pragma once

#include <QString>
#include <Qt>
#include <memory>
#include <optional>

// The keyboard layouts between which the programs switch, each named by the eight
// hexadecimal digits of its Windows layout id.
namespace KeyboardLayoutName {
inline constexpr const char *Arabic = "00000401";
inline constexpr const char *English = "00000409";
} // namespace KeyboardLayoutName

// What a desktop offers for switching layouts. Only layouts named by an id it knows count.
class KeyboardLayoutBackend
{
public:
    virtual ~KeyboardLayoutBackend() = default;
    // The id of the layout in force, when it is one the backend can name.
    virtual std::optional<QString> activeLayout() const = 0;
    // False when the desktop does not offer that layout.
    virtual bool activateLayout(const QString &name) = 0;
};

// The process-wide keyboard-layout service: Arabic for right-to-left text, US English for
// numbers. It keeps the name of the layout last activated; on a desktop that offers both
// layouts it switches the real keyboard too, elsewhere it switches nothing and says nothing.
class KeyboardLayouts
{
public:
    // The service on the desktop found at the first call: the X11 keyboard when the program
    // runs on X11 and its keyboard has both layouts, otherwise none.
    static KeyboardLayouts &instance();

    explicit KeyboardLayouts(std::unique_ptr<KeyboardLayoutBackend> backend = nullptr);

    // The name of the active layout: what the desktop reports, else the one last activated,
    // else the application's layout for its direction.
    QString ActiveLayoutName() const;
    // Loads and activates the layout with that name (eight hexadecimal digits). A malformed
    // name changes nothing and answers false; a well-formed one is kept as the active layout
    // even where the desktop cannot switch to it.
    bool ActivateLayout(const QString &name);
    // The application's layout for its present direction ("the screen's default").
    void ActivateDefaultLayout();

    bool switchesKeyboard() const { return m_backend != nullptr; }

    // "00000401" for right-to-left, "00000409" otherwise.
    static QString LayoutForDirection(Qt::LayoutDirection direction);
    static bool IsLayoutName(const QString &name);

private:
    std::unique_ptr<KeyboardLayoutBackend> m_backend;
    QString m_active;
};
