/*
 * Turns the text systemctl printed into a Russian sentence with advice by searching it for known
 * phrases. The groups are tried from top to bottom and the first match wins, so their order is
 * part of the result. The search is case-sensitive and takes a phrase anywhere in the output.
 */
#include "console/server/SystemctlReason.h"

#include "server/host/ServiceUnit.h"

#include <initializer_list>

namespace zelmora::console {

namespace {

bool Says(const std::string& output, std::initializer_list<const char*> words)
{
    for (const char* word : words) {
        if (output.find(word) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace

std::string SystemctlReason(const std::string& output)
{
    const std::string unit(host::kServiceName);
    if (Says(output, {"Access denied", "authentication required", "Authentication is required", "Permission denied"}))
        return "недостаточно прав для управления службой. Запустите консоль от имени администратора (root)";
    // Covers a unit systemd does not know as well as one whose file is missing.
    if (Says(output, {"not found", "not loaded", "No such file"}))
        return "служба не установлена. Установите ее командой «relaybrook INSTALL» от имени администратора (root)";
    if (Says(output, {"Failed to connect to bus", "not been booted with systemd", "Host is down"}))
        return "служба systemd недоступна на этом компьютере. Запустите сервер без службы (relaybrook без "
               "аргументов)";
    if (Says(output, {"repeated too quickly", "start-limit-hit"}))
        return "сервер слишком часто завершался с ошибкой, и systemd перестал его запускать. Устраните причину "
               "(journalctl -u " + unit + ") и выполните «systemctl reset-failed " + unit + "»";
    // Stays ahead of the "failed because" group: "Job failed because a timeout was exceeded" holds
    // phrases of both and has to be told as a timeout.
    if (Says(output, {"timed out", "timeout"}))
        return "служба не успела запуститься или остановиться вовремя. Повторите попытку позже";
    if (Says(output, {"failed because", "exited with error code", "control process"}))
        return "сервер завершился с ошибкой при запуске. Причина записана в журнал службы: journalctl -u " + unit;
    if (Says(output, {"masked"}))
        return "служба запрещена (masked). Разрешите ее командой «systemctl unmask " + unit + "»";
    // The caller takes the empty text as a sign to show only systemctl's own words.
    return {};
}

}  // namespace zelmora::console
