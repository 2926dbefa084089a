#pragma once

namespace zelmora {

class TDataManager;
class TErrorManager;
class TResultRecorder;
class TSettingsManager;
class TTestParserObj;
class TTransformProcessor;

// The server's long-lived modules that the pages and the running tests use. They are made once at
// start and outlive every object that holds this.
struct TServerModules {
    const TSettingsManager& Settings;
    TDataManager& Data;
    const TErrorManager& Errors;
    TTestParserObj& Parser;
    TTransformProcessor& Transformer;
    TResultRecorder& Recorder;
};

}  // namespace zelmora
