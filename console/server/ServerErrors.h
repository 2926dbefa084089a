#pragma once

#include "platform/Errors.h"

#include <filesystem>
#include <string>

namespace zelmora::console {

// The server's file or service name is not set.
class EInvalidServerName : public Error {
public:
    EInvalidServerName() : Error("property ServerExeName and ServerServiceName must be not empty") {}
};

// The rights at hand do not allow starting or stopping the server: a server process of another
// account (named when known), or the service, which systemd lets only the administrator control.
class EAccsessDenied : public Error {
public:
    explicit EAccsessDenied(const std::string& account = {})
        : Error(account.empty()
                    ? std::string("Недостаточно прав, чтобы запустить или остановить службу сервера тестирования.\r\n"
                                  "Запустите консоль от имени администратора (root).")
                    : "Сервер тестирования работает от имени учетной записи «" + account +
                          "», и недостаточно прав, чтобы его остановить.\r\nЗапустите консоль от имени этой "
                          "учетной записи или администратора (root).")
    {
    }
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

// The console cannot tell whether the folder's server runs, so it touches nothing.
class EServerStateUnknown : public Error {
public:
    explicit EServerStateUnknown(const std::filesystem::path& lockFile)
        : Error("Не удаётся узнать, работает ли сервер тестирования: файл «" + lockFile.string() +
                "» не читается.\r\nОптимизация невозможна")
    {
    }
};

// The console cannot claim the folder for its work: the lock file can be neither made nor opened.
class EFolderNotClaimed : public Error {
public:
    explicit EFolderNotClaimed(const std::filesystem::path& lockFile)
        : Error("Не удаётся закрыть папку программы от запуска сервера тестирования: файл «" + lockFile.string() +
                "» не создаётся и не открывается.\r\nПроверьте права на папку «" + lockFile.parent_path().string() +
                "» и повторите операцию")
    {
    }
};

// A server works on the folder's data and the console cannot stop it, or it came back on its own.
class EServerRunning : public Error {
public:
    EServerRunning()
        : Error("Сервер тестирования работает с этой базой данных; оптимизация невозможна.\r\n"
                "Остановите сервер и повторите операцию")
    {
    }
};

// The server was started but does not serve the folder; `log` says where it wrote why.
class EServerNotStarted : public Error {
public:
    explicit EServerNotStarted(const std::string& log)
        : Error("Сервер тестирования не запустился.\r\nПричина записана в " + log)
    {
    }
};

// The server must run as the account that owns the folder's data, and this console may not start
// a program as another account.
class EServerAccount : public Error {
public:
    EServerAccount(const std::filesystem::path& data, const std::string& owner, const std::string& console,
                   const std::filesystem::path& serverExe)
        : Error("Данные папки «" + data.string() + "» принадлежат учётной записи «" + owner +
                "», и сервер тестирования должен работать от её имени; консоль, запущенная от имени «" + console +
                "», остановить и снова запустить его так не может. Оптимизация не начата.\r\n"
                "Запустите консоль от имени root (например, через sudo) или установите службу сервера, "
                "которую консоль останавливает и запускает сама: sudo " + serverExe.string() + " -INSTALL")
    {
    }
};

}  // namespace zelmora::console
