// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The real message box.
#include "QtMessageBox.h"

#include <QPushButton>

namespace ui {

QtMessageBox::QtMessageBox(QIcon icon) : m_icon(std::move(icon)) {}

QtMessageBox::~QtMessageBox() = default;

void QtMessageBox::show(const QString &prompt)
{
    std::unique_ptr<QMessageBox> box;
    if (m_closed.empty()) {
        box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, QStringLiteral("Zandrel"), prompt,
                                            QMessageBox::NoButton);
        // A plain OK button: the style's standard one would read its icon pictures from disk for every box. The
        // box's font is the application's, the controls' face (configureApplication).
        QPushButton *ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box->setDefaultButton(ok);
        box->setEscapeButton(ok);
        box->setWindowIcon(m_icon);
        box->setWindowModality(Qt::ApplicationModal);
    } else {
        box = std::move(m_closed.back());
        m_closed.pop_back();
        box->setText(prompt);
    }
    box->exec();
    m_closed.push_back(std::move(box));
}

} // namespace ui
