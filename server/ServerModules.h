#pragma once

namespace zelmora {

class TDataManager;
class TRunClock;
namespace journal {
class TRunJournal;
}
class TErrorManager;
class TResultRecorder;
class TServerLog;
class TSettingsManager;
class TTestFileCache;
class TTestParserObj;
class TTransformProcessor;

// The server's long-lived modules that the pages and the running tests use. They are made once at
// start and outlive every object that holds this.
struct TServerModules {
    const TSettingsManager& Settings;
    TDataManager& Data;
    const TErrorManager& Errors;
    TTestParserObj& Parser;
    TTestFileCache& TestFiles;
    TTransformProcessor& Transformer;
    TResultRecorder& Recorder;
    // Takes what no page shows: a profile file that does not read, a run that cannot be recorded.
    TServerLog& Log;
    // Keeps the runs in progress on disk; without one they live in memory only.
    journal::TRunJournal* Journal = nullptr;
    // Times the runs; without one, the monotonic clock does.
    const TRunClock* RunClock = nullptr;
};

}  // namespace zelmora
