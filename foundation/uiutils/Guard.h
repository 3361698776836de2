#pragma once

#include <QObject>
#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

// Qt does not let exceptions cross its event loop, so every slot and event handler body runs
// inside Guarded: the silent abort ends it quietly, an AppError or any other exception is
// shown in the error box, and nothing escapes. Answers true when the body ran to its end,
// so that a handler can undo what a failed body left half done (a close event to ignore).
bool Guarded(const std::function<void()> &body) noexcept;

// Wraps a callable so that every call runs inside Guarded. The wrapper accepts exactly the
// leading signal arguments that the callable takes, as a slot connected directly would.
template <typename Slot>
auto GuardedSlot(Slot slot)
{
    return [slot = std::move(slot)](auto &&...args) mutable
               requires std::invocable<Slot &, decltype(args)...>
    {
        Guarded([&] { std::invoke(slot, std::forward<decltype(args)>(args)...); });
    };
}

// QObject::connect with the slot run inside Guarded. The slot is a callable, or a member
// function of the receiver.
template <typename Signal, typename Receiver, typename Slot>
QMetaObject::Connection ConnectGuarded(const typename QtPrivate::FunctionPointer<Signal>::Object *sender,
                                       Signal signal, Receiver *receiver, Slot slot,
                                       Qt::ConnectionType type = Qt::AutoConnection)
{
    static_assert(std::is_base_of_v<QObject, Receiver>, "the receiver is the slot's context object");
    if constexpr (std::is_member_function_pointer_v<Slot>) {
        return QObject::connect(sender, signal, receiver,
                                GuardedSlot([receiver, slot](auto &&...args)
                                                requires std::invocable<Slot, Receiver *, decltype(args)...>
                                            {
                                                std::invoke(slot, receiver, std::forward<decltype(args)>(args)...);
                                            }),
                                type);
    } else {
        return QObject::connect(sender, signal, receiver, GuardedSlot(std::move(slot)), type);
    }
}
