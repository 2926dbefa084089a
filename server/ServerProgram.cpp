#include "server/ServerProgram.h"

#include "model/kinds/QuestionKinds.h"

#include <ostream>

namespace zelmora {

TServerProgram::TServerProgram(std::ostream& log) { Start(log); }

TServerProgram::TServerProgram(const std::filesystem::path& programFolder, std::ostream& log)
    : settings_(programFolder)
{
    Start(log);
}

void TServerProgram::Start(std::ostream& log)
{
    RegisterQuestionKinds();
    // A fresh program folder has no data folder yet; when it cannot be made, opening the
    // database names the cause.
    std::error_code ignored;
    std::filesystem::create_directories(settings_.DatabaseFile().parent_path(), ignored);
    try {
        data_ = std::make_unique<TDataManager>(settings_);
    } catch (const std::exception& error) {
        log << "relaybrook: " << error.what() << "; every command fails until the server is restarted" << std::endl;
        commands_ = std::make_unique<TAboutFrm>(settings_, errors_, transformer_, log);
        return;
    }
    commands_ = std::make_unique<TAboutFrm>(TServerModules{settings_, *data_, errors_, parser_, transformer_}, log);
}

http::HttpServerOptions TServerProgram::ServerOptions() const
{
    http::HttpServerOptions options;
    options.port = settings_.Port();
    options.sessionTimeout = settings_.SessionTimeOut();
    return options;
}

}  // namespace zelmora
