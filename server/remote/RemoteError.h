#pragma once

#include "platform/core/Errors.h"

// A refusal or failure of a remote method that the client tells apart by its code: the text
// becomes the session's ErrorMessage and the code its ErrorMessageCode.
class RemoteError : public AppError
{
public:
    RemoteError(int code, const QString &text) : AppError(text), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};

// ErrorMessageCode after MoveOrder found the order at another status than the caller's.
inline constexpr int OrderMovedErrorCode = 9001;
// ErrorMessageCode after DeleteOrder found no such order.
inline constexpr int OrderMissingErrorCode = 9002;
// ErrorMessageCode after DeleteOrder found vouchers of the order that are not deleted.
inline constexpr int OrderHasVouchersErrorCode = 9003;
// ErrorMessageCode after a call refused for want of a right.
inline constexpr int NoPermissionErrorCode = 9004;
