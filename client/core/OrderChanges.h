#pragma once

#include <QObject>

// The client's word that an order moved: its status or hold changed, it was registered or it was
// deleted. An order that moves may enter or leave any open list of orders, so every such list
// reads itself again on it, not only the one it was opened from.
class OrderChanges : public QObject
{
    Q_OBJECT

public:
    static OrderChanges &instance();
    // Said once the move is stored on the server.
    static void announce();

signals:
    void orderMoved();
};
