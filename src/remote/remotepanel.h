// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHostAddress>
#include <QWidget>

class QComboBox;
class QLabel;
class QVBoxLayout;
class RemoteLink;

// The console's page of the remote pages: the operator's page's address as a
// QR code and as text, for the machine address the operator picks, and the
// phones that ask for control from the audience's page, each to allow or refuse.
class RemotePanel : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RemotePanel)
public:
    explicit RemotePanel(RemoteLink &link, QWidget *parent = nullptr);
    ~RemotePanel() override;

    QString shownAddress() const;
    // The control requests waiting for the operator's answer.
    int waitingRequests() const;

private:
    void showAddress();
    void onPairingAsked(quint64 id, const QString &from);

    RemoteLink &m_link;
    QComboBox *m_addresses = nullptr;
    QLabel *m_code = nullptr;
    QLabel *m_text = nullptr;
    QVBoxLayout *m_requests = nullptr;
};
