#pragma once

#include "tests/platform/remote/PacedReader.h"

#include <QString>

#include <chrono>
#include <memory>
#include <optional>

// The SQL of a list of the rows, each with a value of the bytes, made by the database as it is read.
QString GeneratedRows(int rows, int bytes);

// Opens a list of rows as a user's client does (Login_User, SetProviderSQLEncr, then
// GetProviderPages) on a connection of its own, over TCP or over HTTP of the version ("HTTP/1.1",
// "HTTP/1.0"), and reads its pages at the pace (PacedReader: none reads nothing). Over HTTP the
// login and the list's SQL go first, in requests of their own. Throws AppError when the user
// cannot log in.
std::unique_ptr<PacedReader> OpenListAtAPace(quint16 port, RemoteTransport transport, const QByteArray &httpVersion,
                                             const QString &userName, const QString &password, const QString &sql,
                                             std::optional<std::chrono::milliseconds> pause);
