// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>

class QLabel;
class frmTimer;

// Key V on the scoreboard: the audience's page's QR code, large, for 30 s
// (V again takes it away). It gives no control: a phone that scans it may
// only ask for control, which the operator allows in the console.
class ViewCode : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ViewCode)
public:
    ViewCode(frmTimer &window, const QString &address);
    ~ViewCode() override;

    bool isShown() const;
    static constexpr int ShownMs = 30'000;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show();
    void hide();

    frmTimer &m_window;
    QString m_address;
    QLabel *m_code = nullptr;
    QTimer m_timer;
};
