// A small window with known widgets at a known place, for the tests that read another
// application through the accessibility bus. Prints "ready" once the window is shown.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Kivvo Accessibility Fixture");
    window.setGeometry(100, 120, 600, 400);

    auto* save = new QPushButton("Save", &window);
    save->setGeometry(20, 20, 120, 30);
    save->setObjectName("saveButton");
    auto* cancel = new QPushButton("Cancel", &window);
    cancel->setGeometry(160, 20, 120, 30);

    auto* line = new QLineEdit(&window);
    line->setGeometry(20, 70, 260, 30);
    line->setText("plain line");
    line->setAccessibleName("Name field");

    auto* password = new QLineEdit(&window);
    password->setGeometry(300, 70, 260, 30);
    password->setEchoMode(QLineEdit::Password);
    password->setText("hunter2-secret");
    password->setAccessibleName("Password field");

    auto* editor = new QTextEdit(&window);
    editor->setGeometry(20, 120, 540, 200);
    editor->setAccessibleName("Notes");
    editor->setPlainText("The quick brown fox jumps over the lazy dog.\nA second line of notes.");
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(10); // "brown fox"
    cursor.setPosition(19, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);

    window.show();
    window.activateWindow();
    // "--focus-password" puts the focus in the password field, with its text selected.
    if (app.arguments().contains("--focus-password")) {
        password->setFocus();
        password->selectAll();
    } else {
        editor->setFocus();
    }
    QTimer::singleShot(200, [] {
        std::puts("ready");
        std::fflush(stdout);
    });
    return app.exec();
}
