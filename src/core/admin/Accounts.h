#pragma once

#include <QString>
#include <QStringList>

namespace lhc {

// Adds a client ("玩家") or dealer ("上庄") with 排序 30000 and the default odds scheme.
// False with the message to show when the name is taken or reserved.
bool addAccount(const QString &name, const QString &level, QString *message = nullptr);

// Texts of the account dialog.
inline const QString kAccountDialogCaption = QStringLiteral("客户及赔率、回水设置");
inline const QString kAddFailedCaption = QStringLiteral("添加失败");
inline const QString kRenameFailedCaption = QStringLiteral("修改失败");
inline const QString kRenamePrompt = QStringLiteral("请输入新的姓名：");
inline const QString kSaveDone = QStringLiteral("保存成功！");
inline const QString kSubmitFailedCaption = QStringLiteral("数据提交失败");
inline const QString kSettingDone = QStringLiteral("设置完成。");
inline const QString kWarningCaption = QStringLiteral("警告");
inline const QString kUserNameTaken = QStringLiteral("此用户名已经分配给其它玩家，请重新设定一个用户名。");
// Caption of the box asking for a new name.
inline QString renameCaption(const QString &oldName)
{
    return QStringLiteral("修改 ") + oldName + QStringLiteral(" 的姓名");
}

// Captions of the account dialog that follow its mode ("玩家" or "上庄").
struct LevelCaptions {
    QString addButton;    // "增加玩家" / "增加上庄", also the caption of the name box
    QString deleteButton; // "删除玩家" / "删除上庄"
    QString copyButton;   // "复制到所有玩家" / "复制到所有上庄"
    QString addPrompt;    // "请输入玩家姓名：" / "请输入上庄姓名："
};
LevelCaptions levelCaptions(const QString &level);

// Renames the account `oldName` to `newName` in khlb and in every table that names it,
// in one transaction. Renaming to the same name is allowed. False with the message to show
// (caption kRenameFailedCaption) when the new name is taken or reserved.
bool renameAccount(const QString &oldName, const QString &newName, QString *message = nullptr);

// Deletes the account and all its odds, orders and bills in one transaction. The last
// account of a level is kept ("请最少保留一个客户。").
bool deleteAccount(const QString &name, QString *message = nullptr);

// The question asked before deleting.
QString deleteQuestion(const QString &name);

// Swaps the entry at `index` with its neighbour (`delta` -1 up, +1 down) and writes the new order.
// Returns the entry's new index; unchanged when it is already first (up) or last (down).
int moveAccount(QStringList &names, int index, int delta);

// Sets 排序 of each listed name to its position, counting from 0 (one level at a time).
void renumberAccounts(const QStringList &names);

// The login and credit fields of an account as the dialog edits them.
struct AccountSettings {
    bool network = false;
    QString ip; // dealers only
    QString userName;
    QString password;         // as typed; for a client, the stored text itself keeps the stored password
    bool creditLimit = false; // clients only
    QString credit;           // clients only: an amount (rounded to the kept decimals); empty means 0
};

// Reads the fields of one account (a client's password reads as its stored hash).
AccountSettings accountSettings(const QString &name);

// Writes the login and credit fields of an account. A client's user name (trimmed, when not empty)
// must be unique among clients; a client's password is stored as a salted hash because the network
// server only compares it, a dealer's password as typed because this station sends it.
bool saveAccountSettings(const QString &name, const AccountSettings &settings, QString *message = nullptr);

} // namespace lhc
