/*
 * Creates a new user from a nick, a password typed twice and a full name. The button's handler
 * first asks NewUserRefusal, which gets the user folder, the trimmed nick, the full name, both
 * password copies and the known nicks; any non-empty refusal is shown and nothing is made.
 * Otherwise the current user is reset and filled, and the class folder's access creates the
 * profile. On success the nick joins the known login nicks, the nickCreated callback hears of it,
 * the fields are cleared and the window hides.
 */
#include "accounts/ui/form6_new_user.h"

#include "accounts/current_user.h"
#include "accounts/new_user.h"
#include "accounts/password_digest.h"
#include "config/app_config.h"
#include "keeper/class_folder_access.h"
#include "platform/dialogs.h"
#include "platform/handler_guard.h"
#include "ui/control_factory.h"
#include "util/files.h"
#include "util/text.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TForm6::TForm6(const AccountParts& parts, QWidget* parent) : QWidget(parent), parts_(parts)
{
    CreateControls();
}

void TForm6::CreateControls()
{
    setWindowTitle(QStringLiteral("Новый пользователь"));
    // Top to bottom: nick, password, repeat, full name.
    auto* layout = new QGridLayout(this);
    // Returns the next free grid row, which takes the button; the flag is set only on the two
    // password rows.
    const int line = AddLabelledEdits(
        this, layout,
        {{StaticText1, Edit1, "StaticText1", "Edit1", QStringLiteral("Ник"), false},
         {StaticText3, Edit3, "StaticText3", "Edit3", QStringLiteral("Пароль"), true},
         {StaticText4, Edit4, "StaticText4", "Edit4", QStringLiteral("Повтор пароля"), true},
         {StaticText2, Edit2, "StaticText2", "Edit2", QStringLiteral("ФИО"), false}});
    Button1 = MakeButton(this, QStringLiteral("Button1"), QStringLiteral("Создать пользователя"));
    layout->addWidget(Button1, line, 1, Qt::AlignRight);
    layout->setColumnStretch(1, 1);

    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, Edit4);
    setTabOrder(Edit4, Button1);
    resize(535, 248);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TForm6::Button1Click()
{
    RunHandler([this] {
        // Leading and trailing spaces are cut from the nick before any check, so a nick typed as "
        // ann " is checked and stored as "ann".
        const QString nick = TrimText(Edit1->text());
        const QString fullName = Edit2->text();
        const QString refusal = NewUserRefusal(parts_.config.PathUser, nick, fullName,
                                               Edit3->text(), Edit4->text(), parts_.loginNicks);
        if (!refusal.isEmpty()) {
            dialogs().message(refusal);
            return;
        }
        // The edit now shows the trimmed nick, so a refusal further on leaves the name that was
        // actually tried.
        SetTextIfChanged(Edit1, nick);
        // From here on the earlier login is gone, even where the creation below fails.
        parts_.user = CurrentUser();
        UserProfile& profile = parts_.user.profile;
        profile.digestText = PasswordDigestText(Edit3->text());
        // Cut to 255 characters, the capacity of the full-name field in the profile record; the
        // stored name is also what createUser gets.
        profile.fullName = fullName.left(255);
        switch (parts_.classFolder.access->createUser(nick, Edit3->text(), profile.fullName)) {
        case NewUserOutcome::Exists: // made meanwhile by another copy: it stays as it is
            dialogs().message(kNickTaken);
            return;
        case NewUserOutcome::NotCreated:
            dialogs().message(
                QStringLiteral("Измените ник , не могу создать файл конфигурации - ") +
                parts_.config.PathUser + nick);
            return;
        case NewUserOutcome::Done:
            break;
        }
        dialogs().message(QStringLiteral("Пользователь создан"));
        // Added to the known login nicks so that a later creation through NewUserRefusal treats it
        // as taken.
        parts_.loginNicks.append(nick);
        // The callback is optional and is called only when set.
        if (nickCreated)
            nickCreated(nick);
        for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4})
            edit->clear();
        hide();
    });
}
