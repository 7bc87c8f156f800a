// Tests of the overwrite question, answered with real clicks and keys.
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include "ui/dialogs/confirm_overwrite.h"

namespace {

// Runs Answer on the question box once it is up; records what it saw.
struct TAnswerer {
    bool Seen = false;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    bool HasYesAndNo = false;

    void Arm(std::function<void(QMessageBox*)> Answer)
    {
        QTimer::singleShot(0, [this, Answer] { Poll(Answer, 100); });
    }

    void Poll(std::function<void(QMessageBox*)> Answer, int Tries)
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            if (Tries > 0) QTimer::singleShot(20, [this, Answer, Tries] { Poll(Answer, Tries - 1); });
            return;
        }
        Seen = true;
        Text = box->text();
        Icon = box->icon();
        HasYesAndNo = box->button(QMessageBox::Yes) && box->button(QMessageBox::No);
        Answer(box);
    }
};

}  // namespace

class ConfirmOverwriteTest : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;
    QString Existing;

private slots:
    void initTestCase()
    {
        QVERIFY(Dir.isValid());
        Existing = Dir.filePath(QStringLiteral("part.fnc"));
        QFile f(Existing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("G0\n");
    }

    void TextIsExact()
    {
        QCOMPARE(ConfirmOverwriteText(QStringLiteral("/a/b.fnc")),
                 QStringLiteral("The file /a/b.fnc, already exists.\r\rDo wish to overwrite it?"));
    }

    void MissingFileAsksNothing()
    {
        TAnswerer a;
        a.Arm([](QMessageBox* b) { b->button(QMessageBox::No)->click(); });
        QVERIFY(ConfirmOverwrite(Dir.filePath(QStringLiteral("new.fnc"))));
        QTest::qWait(100);
        QVERIFY(!a.Seen);
    }

    void YesReplaces()
    {
        TAnswerer a;
        a.Arm([](QMessageBox* b) { QTest::mouseClick(b->button(QMessageBox::Yes), Qt::LeftButton); });
        QVERIFY(ConfirmOverwrite(Existing));
        QVERIFY(a.Seen);
        QCOMPARE(a.Text, ConfirmOverwriteText(Existing));
        QCOMPARE(a.Icon, QMessageBox::Question);
        QVERIFY(a.HasYesAndNo);
    }

    void NoKeeps()
    {
        TAnswerer a;
        a.Arm([](QMessageBox* b) { QTest::mouseClick(b->button(QMessageBox::No), Qt::LeftButton); });
        QVERIFY(!ConfirmOverwrite(Existing));
        QVERIFY(a.Seen);
    }

    void EscKeeps()
    {
        TAnswerer a;
        a.Arm([](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Escape); });
        QVERIFY(!ConfirmOverwrite(Existing));
        QVERIFY(a.Seen);
    }

    void CloseBoxKeeps()
    {
        // The window's close box sends a close request to the box.
        TAnswerer a;
        a.Arm([](QMessageBox* b) { b->close(); });
        QVERIFY(!ConfirmOverwrite(Existing));
        QVERIFY(a.Seen);
    }
};

QTEST_MAIN(ConfirmOverwriteTest)
#include "confirm_overwrite_test.moc"
