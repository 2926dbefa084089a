#include "platform/FileCause.h"

#include <cerrno>

namespace zelmora {

std::string FileCauseText(const std::error_code& error)
{
    if (error.category() == std::generic_category() || error.category() == std::system_category()) {
        switch (error.value()) {
        case EACCES:
        case EPERM: return "недостаточно прав";
        case ENOENT: return "файл не найден";
        case EROFS: return "диск доступен только для чтения";
        case ENOSPC:
        case EDQUOT: return "нет места на диске";
        case EBUSY:
        case ETXTBSY: return "файл занят другой программой";
        case EISDIR: return "на этом месте папка, а не файл";
        case ENOTEMPTY:
        case EEXIST: return "на этом месте папка, в которой есть файлы";
        case EIO: return "ошибка чтения или записи диска";
        default: break;
        }
    }
    return "ошибка системы (" + error.message() + ")";
}

}  // namespace zelmora
