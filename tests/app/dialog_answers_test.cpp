// The program's questions, its pause box and its input box, answered on the
// real boxes from the keyboard: Enter on a box as it opens gives that box's
// default answer (a misplaced Enter never resets the records table), and
// Escape or the close button leave everything as it was.

#include "accounts/password_digest.h"
#include "accounts/user_profile.h"
#include "exercise/exercise_state.h"
#include "platform/program_quit.h"
#include "program_test_env.h"
#include "records/result_record.h"
#include "support/exercise_wait.h"
#include "ui/qt_dialogs.h"
#include "ui/real_boxes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// The prompt of the target box. Every case of the target and pause tests expects it as the first
// box text.
const QString kTargetPrompt = QStringLiteral("Введите до скольки очков мы с вами работаем");
// This message is expected after the target box gives no usable number. That covers Enter on the
// empty field, and also Escape and Close, even when "-4" was typed first.
const QString kNotANumber = QStringLiteral(
    "Непонятное число наверное вы написали римскими цифрами , я такие числа не понимаю");
const QString kReady = QStringLiteral("Приготовились!   Удачи!");
const QString kPauseRequested = QStringLiteral("Решите текущий пример и немного отдохнем");
const QString kPauseText =
    QStringLiteral("Нажмите OK для продолжения тренировки или Отмена для  выхода из программы");

// The real boxes, except that the end of the program is only counted: the
// real end would end the test process.
class RealBoxesCountingTheEnd : public Dialogs {
  public:
    // The constructor registers this object as the active dialogs and the destructor clears the
    // registration. One instance must therefore live through a whole case, and two instances must
    // never overlap.
    RealBoxesCountingTheEnd() { setDialogs(this); }
    ~RealBoxesCountingTheEnd() override { setDialogs(nullptr); }

    // Every method except endProgram forwards to a temporary QtDialogs, so the boxes shown are the
    // real ones that RealBoxes answers from the keyboard.
    void message(const QString& text) override { QtDialogs().message(text); }
    bool question(const QString& text, QuestionIcon icon) override
    {
        return QtDialogs().question(text, icon);
    }
    QString inputBox(const QString& caption, const QString& prompt,
                     const QString& defaultText) override
    {
        return QtDialogs().inputBox(caption, prompt, defaultText);
    }
    bool pauseBox(QWidget* owner, const QString& caption, const QString& text) override
    {
        return QtDialogs().pauseBox(owner, caption, text);
    }
    bool chooseFolder(QWidget* owner, QString& folder) override
    {
        return QtDialogs().chooseFolder(owner, folder);
    }
    void errorReport(const QString& text) override { QtDialogs().errorReport(text); }
    // Only counts the request. The tests read endRequests to tell whether the program asked to
    // end: 0 means it went on, 1 means it ended.
    void endProgram() override { ++endRequests; }

    int endRequests = 0;
};

class DialogAnswersTest : public ProgramTest {
  protected:
    // Builds the profile that WriteProfile stores under "anna". LoginAnna passes an empty digest,
    // while the service test passes the digest of "secret".
    static UserProfile Anna(const QString& digest)
    {
        UserProfile anna;
        anna.fullName = QStringLiteral("Анна");
        anna.digestText = digest;
        return anna;
    }

    // Being a void helper, an ASSERT failure here returns only from the helper. The caller's test
    // then goes on with whatever user is current.
    static void LoginAnna(ProgramWindows& w)
    {
        ASSERT_TRUE(WriteProfile("anna", Anna(QString())));
        w.form4().ComboBox1->setEditText("anna");
        w.form4().Button1->click();
        ASSERT_EQ(currentUser().nick, "anna");
    }
};

TEST_F(DialogAnswersTest, ServiceQuestionsActOnlyOnOk)
{
    StartedProgram w;
    TForm9& service = w.form9();
    const QString table = userFolder() + "20record.config";
    const QString profile = ProfilePath("anna");
    const QString digest = PasswordDigestText("secret");
    // Runs before each case, so every case starts from the same table file and a profile with a
    // non-empty digest.
    auto reset = [&] {
        writeFile(table, QByteArray(780, 'x'));
        ASSERT_TRUE(WriteProfile("anna", Anna(digest)));
    };
    // Returns "(unread)" when the profile cannot be read. A read failure then never counts as a
    // reset password.
    auto digestNow = [] {
        UserProfile read;
        return ReadProfile("anna", read) ? read.digestText : QStringLiteral("(unread)");
    };
    enum Step { ResetTable, DeleteUser, ResetPassword };
    // Judges from the files alone whether a step happened: the table is gone, the profile is gone,
    // or the profile remains with an empty digest.
    auto taken = [&](Step step) {
        switch (step) {
        case ResetTable:
            return !FileExists(table);
        case DeleteUser:
            return !FileExists(profile);
        case ResetPassword:
            return FileExists(profile) && digestNow().isEmpty();
        }
        // Only reached with a value outside the enum. It gives the lambda a return on every path.
        return false;
    };
    const QString resetTable = QStringLiteral("Сбросить таблицу рекордов?");
    const QString deleteUser = QStringLiteral("Удалить пользователя?");
    const QString resetPassword = QStringLiteral("Обнулить пароль?");

    // Each case lists its expected box texts in order. A second entry also means the step was
    // carried out.
    const struct {
        QPushButton* button;
        Step step;
        BoxAnswer answer;
        QStringList boxes; // the question, then the message of a step taken
    } cases[] = {
        // A warning: Enter on the box as it opens is Cancel.
        {service.Button6, ResetTable, {BoxKey::Enter}, {resetTable}},
        {service.Button6, ResetTable, {BoxKey::Escape}, {resetTable}},
        {service.Button6, ResetTable, {BoxKey::Close}, {resetTable}},
        {service.Button6,
         ResetTable,
         {BoxKey::ClickOk},
         {resetTable, QStringLiteral("Таблица рекордов сброшена")}},
        {service.Button5,
         DeleteUser,
         {BoxKey::Enter},
         {deleteUser, QStringLiteral("Пользователь удален")}},
        {service.Button5, DeleteUser, {BoxKey::Escape}, {deleteUser}},
        {service.Button5, DeleteUser, {BoxKey::Close}, {deleteUser}},
        {service.Button2,
         ResetPassword,
         {BoxKey::Enter},
         {resetPassword, QStringLiteral("Пароль обнулен")}},
        {service.Button2, ResetPassword, {BoxKey::Escape}, {resetPassword}},
        {service.Button2, ResetPassword, {BoxKey::Close}, {resetPassword}},
    };
    // Installs the real boxes for the whole loop, so every button opens QtDialogs boxes driven by
    // RealBoxes.
    QtDialogsInstalled real;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button->text().toStdString() + ", " + KeyName(c.answer.key));
        reset();
        service.ComboBox1->setEditText("anna");
        // Every box after the question is a message, closed with Enter.
        std::vector<BoxAnswer> answers(c.boxes.size(), BoxAnswer{BoxKey::Enter});
        answers.front() = c.answer;
        RealBoxes boxes(answers);
        c.button->click();
        EXPECT_EQ(boxes.texts(), c.boxes.join(" | ").toStdString());
        // A case is confirmed exactly when its expected list holds more than the question. Escape
        // and Close cases have one box and so are never confirmed.
        const bool confirmed = c.boxes.size() > 1;
        // Checks all three steps, not just the chosen one, so a button that acted on the wrong
        // target also fails.
        for (Step step : {ResetTable, DeleteUser, ResetPassword})
            EXPECT_EQ(taken(step), step == c.step && confirmed) << "step " << step;
    }
}

TEST_F(DialogAnswersTest, TargetBoxGivesWhatWasTypedOnEnterAndNothingOnEscapeOrClosing)
{
    const struct {
        BoxAnswer answer;
        QString then;
    } cases[] = {
        {{BoxKey::Enter}, kNotANumber}, // the field starts empty
        {{BoxKey::Enter, "-4"}, QStringLiteral("Вы что полный двоечник?")},
        {{BoxKey::Escape, "-4"}, kNotANumber},
        {{BoxKey::Close, "-4"}, kNotANumber},
    };
    for (const auto& c : cases) {
        // typed may be null, as in the first case, so it is appended only when set.
        SCOPED_TRACE(std::string(KeyName(c.answer.key)) + (c.answer.typed ? c.answer.typed : ""));
        // A fresh program and login for each case, so no target or exercise state carries over
        // between cases.
        StartedProgram w;
        LoginAnna(w);
        RealBoxesCountingTheEnd real;
        // The first answer goes to the target box and Enter goes to the message that follows it.
        RealBoxes boxes({c.answer, {BoxKey::Enter}});
        w.form1().N7->trigger();
        EXPECT_EQ(boxes.texts(), (QStringList{kTargetPrompt, c.then}).join(" | ").toStdString());
        // The index into seen is guarded, so an empty list fails only the texts check instead of
        // reading past the end.
        if (!boxes.seen.empty()) {
            EXPECT_EQ(boxes.seen.front().title.toStdString(), "Введите число");
        }
        EXPECT_FALSE(w.form1().Edit1->isEnabled());
        EXPECT_EQ(real.endRequests, 0);
    }
}

// The pupil asks for a pause during the first example of two; the pause box
// then comes when that example is answered right.
TEST_F(DialogAnswersTest, PauseBoxGoesOnWithEnterAndEndsWithEscapeOrClosing)
{
    const struct {
        BoxKey key;
        bool goesOn;
    } cases[] = {{BoxKey::Enter, true}, {BoxKey::Escape, false}, {BoxKey::Close, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(KeyName(c.key));
        // The table is removed first, so its presence afterwards shows the outcome: it has 780
        // bytes when the exercise went on, and is absent when the program ended.
        QFile::remove(RecordsTableFileName());
        StartedProgram w;
        LoginAnna(w);
        TForm1& main = w.form1();
        RealBoxesCountingTheEnd real;
        // The answers are "2" as the target, Enter on the ready message, Enter on the
        // pause-request message, then the case's key on the pause box.
        RealBoxes boxes({{BoxKey::Enter, "2"}, {BoxKey::Enter}, {BoxKey::Enter}, {c.key}});

        int examples = 0;
        QTimer pupil;
        // Every 5 ms the pupil acts only when no modal box is open, Edit1 is enabled, the example
        // is not yet answered and the example text is not "?".
        QObject::connect(&pupil, &QTimer::timeout, [&] {
            ExerciseState& s = exerciseState();
            if (QApplication::activeModalWidget() || !main.Edit1->isEnabled() || s.answered ||
                main.StaticText1->text() == "?")
                return;
            // On the first example only, Button10 asks for the pause before the answer is given.
            // examples counts the examples the pupil answered.
            if (examples++ == 0)
                main.Button10->click();
            // Always answers right, so the pause box opens as soon as that answer is accepted.
            main.Edit1->setText(QString::number(ExpectedValue(s)));
            main.Button11->click();
        });
        pupil.start(5);
        // No exercise may outlive its test.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            ADD_FAILURE() << "the exercise did not end";
            RequestQuit();
        });
        watchdog.start(20000);
        main.N7->trigger();
        // Both timers are stopped right after the loop returns, so neither fires into the next
        // case.
        EXPECT_TRUE(ServeWhileExerciseRuns());
        watchdog.stop();
        pupil.stop();

        EXPECT_EQ(boxes.texts(), (QStringList{kTargetPrompt, kReady, kPauseRequested, kPauseText})
                                     .join(" | ")
                                     .toStdString());
        // Title and owner are checked only when exactly four boxes came, which keeps seen[3] in
        // range.
        if (boxes.seen.size() == 4) {
            EXPECT_EQ(boxes.seen[3].title.toStdString(), "ПАУЗА");
            EXPECT_EQ(boxes.seen[3].owner, &main);
        }
        UserProfile saved;
        ASSERT_TRUE(ReadProfile("anna", saved));
        // Going on means two examples, two points and no end request. Ending means one example,
        // one saved point and one end request.
        if (c.goesOn) {
            EXPECT_EQ(examples, 2);
            EXPECT_EQ(real.endRequests, 0);
            EXPECT_EQ(readFile(RecordsTableFileName()).size(), 780);
            EXPECT_EQ(saved.totalPoints, 2);
        } else {
            EXPECT_EQ(examples, 1);
            EXPECT_EQ(real.endRequests, 1);
            EXPECT_FALSE(FileExists(RecordsTableFileName()));
            EXPECT_EQ(saved.totalPoints, 1); // the totals are saved before the end
        }
    }
}

} // namespace
