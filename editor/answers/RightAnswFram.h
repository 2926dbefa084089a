#pragma once

#include <QFrame>

#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace zelmora::editor {

enum class TRightAnswerCheck;

// The "Правильный ответ" frame on top of the answer dialog: a caption and one input whose text is
// the answer's right value. Each question kind that has one brings its own input and check.
class TRightAnswFram : public QFrame {
    Q_OBJECT

public:
    static constexpr int Width = 648;
    static constexpr int Height = 111;

    virtual std::string GetRightAnswer() const = 0;
    virtual void SetRightAnswer(const std::string& text) = 0;
    virtual void FocusInput() = 0;
    virtual TRightAnswerCheck CheckInput() const = 0;

protected:
    TRightAnswFram(QWidget* parent, const QString& caption);
    // Puts the kind's input under the caption.
    void PlaceInput(QWidget& input);

    QGroupBox* GroupBox1;
    QLabel* Label1;
};

// The right text of a text answer, with "\?" and "\*" for any character and any run.
class TTextRigthAnswFram : public TRightAnswFram {
    Q_OBJECT

public:
    explicit TTextRigthAnswFram(QWidget* parent = nullptr);
    std::string GetRightAnswer() const override;
    void SetRightAnswer(const std::string& text) override;
    void FocusInput() override;
    TRightAnswerCheck CheckInput() const override;

private:
    QLineEdit* Edit1;
};

// The right number or range of a number answer; typing lets through only what a number can hold.
class TNumberRightAnswFram : public TRightAnswFram {
    Q_OBJECT

public:
    explicit TNumberRightAnswFram(QWidget* parent = nullptr);
    std::string GetRightAnswer() const override;
    void SetRightAnswer(const std::string& text) override;
    void FocusInput() override;
    TRightAnswerCheck CheckInput() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* Edit1;
};

// The right value of a box answer, typed or chosen among the values the question already uses.
class TBoxRightAnswFram : public TRightAnswFram {
    Q_OBJECT

public:
    explicit TBoxRightAnswFram(QWidget* parent = nullptr);
    std::string GetRightAnswer() const override;
    void SetRightAnswer(const std::string& text) override;
    void FocusInput() override;
    TRightAnswerCheck CheckInput() const override;

    // Offers the values, each once whatever its letter case, in the list; the field stays empty.
    void FillBoxValues(const std::vector<std::string>& rightAnswers);

private:
    QComboBox* ComboBox1;
};

}  // namespace zelmora::editor
