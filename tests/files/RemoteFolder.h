#pragma once

#include <QString>
#include <QStringList>

// A folder in the test user's home (where the test sshd's SFTP sessions land), made as root and given
// to the test user; removed afterwards.
class RemoteFolder {
public:
    explicit RemoteFolder(const QString& user);
    ~RemoteFolder();
    RemoteFolder(const RemoteFolder&) = delete;
    RemoteFolder& operator=(const RemoteFolder&) = delete;

    // Empty when the folder could not be made; otherwise its absolute path (no trailing "/").
    const QString& path() const { return m_path; }
    QString home() const { return m_home; }

    // Creates a sub-folder, a file of `size` bytes, or a symbolic link, relative to the folder.
    bool mkdir(const QString& name) const;
    bool file(const QString& name, qint64 size) const;
    bool symlink(const QString& name, const QString& target) const;
    // Gives everything made so far to the test user.
    bool handOver() const;

private:
    QString m_user;
    QString m_home;
    QString m_path;
};
