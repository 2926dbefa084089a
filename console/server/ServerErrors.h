#pragma once

#include "platform/Errors.h"

namespace zelmora::console {

// The server's file or service name is not set.
class EInvalidServerName : public Error {
public:
    EInvalidServerName() : Error("property ServerExeName and ServerServiceName must be not empty") {}
};

// The rights at hand do not allow starting or stopping the server.
class EAccsessDenied : public Error {
public:
    EAccsessDenied() : Error("ACCESS DENIED") {}
};

// The server still runs after every stop request.
class ETimeOut : public Error {
public:
    ETimeOut()
        : Error("В настоящий момент сервер занят и не может быть остановлен\r\n"
                "Попробуйте повторить операцию позже")
    {
    }
};

}  // namespace zelmora::console
