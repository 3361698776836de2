#pragma once

#include "foundation/vocabulary/ErrorMessageCodes.h"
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
