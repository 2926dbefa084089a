#pragma once

#include "editor/options/TestOptions.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace zelmora::editor {

// The test's properties window: name, author, abstract and the encoding of the file.
class TTestOptionsDlg : public QDialog {
    Q_OBJECT

public:
    explicit TTestOptionsDlg(QWidget* parent = nullptr);

    // Shows `properties` modally; on OK writes them back, ORs whether anything changed into
    // `modified` and returns true. Cancel leaves both as they were.
    bool Edit(TTestProperties& properties, bool& modified);

    void SetEncoding(const std::string& xmlName);
    std::string GetEncoding() const { return options_.GetEncoding(); }
    bool Modified() const { return options_.Modified; }

private:
    void ShowOptions();

    TTestOptions options_;
    QLineEdit* edit1_;
    QLineEdit* edit2_;
    QPlainTextEdit* memo1_;
    QComboBox* comboBox1_;
};

}  // namespace zelmora::editor
