// A load that finds the copy an interrupted save left says so, names the copy and offers to
// restore it.
#include "test_main_support.h"

#include "uSafeFile.h"
#include "uSafeFilePaths.h"

namespace {

class RestoreTest : public MainWindowTest {
protected:
    // r.zel cut short by a killed in-place save, its whole old content in the cache folder.
    std::string LeaveInterruptedSave() {
        WriteZel(Path("r.zel"), {{"a", "/x/a.morvan"}, {"b", "/x/b.morvan"}});
        Whole = ReadText(Path("r.zel"));
        fs::create_directories(fs::u8path(BackupFolder()));
        const std::string Copy = SafeFilePaths::BackupPrefix(Path("r.zel")) + "0badcafe";
        WriteText(Copy, Whole);
        WriteText(Path("r.zel"), Cut());
        return Copy;
    }
    // What the kill left: the file without its last bytes.
    std::string Cut() const { return Whole.substr(0, Whole.size() - 20); }
    std::string Whole;
};

TEST_F(RestoreTest, loadAfterAnInterruptedSave_offersTheCopyAndYesRestoresIt) {
    const std::string Copy = LeaveInterruptedSave();
    QString Question;
    ModalAnswer<TfrmAsk> Yes(
        [&](TfrmAsk *D) {
            Question = Child<QPlainTextEdit>(D, "Memo1")->toPlainText();
            Answer(D, TAnswer::Yes);
        },
        60000); // the question comes once the window has been built and shown, slow under load
    auto W = Start({QPath("r.zel")});
    ASSERT_TRUE(Yes.Ran());
    EXPECT_TRUE(Question.contains(QStringLiteral("interrupted"))) << S(Question);
    EXPECT_TRUE(Question.contains(Q(Copy))) << S(Question);
    EXPECT_EQ(Whole, ReadText(Path("r.zel")));
    EXPECT_FALSE(fs::exists(fs::u8path(Copy)));
    EXPECT_EQ(2, Model(*W).rowCount());
    EXPECT_FALSE(W->Modified());
}

TEST_F(RestoreTest, loadAfterAnInterruptedSave_answeredNo_keepsFileAndCopy) {
    const std::string Copy = LeaveInterruptedSave();
    ModalAnswer<TfrmAsk> No([](TfrmAsk *D) { Answer(D, TAnswer::No); }, 60000);
    auto W = Start({QPath("r.zel")});
    ASSERT_TRUE(No.Ran());
    EXPECT_EQ(Cut(), ReadText(Path("r.zel")));
    EXPECT_TRUE(fs::exists(fs::u8path(Copy)));
}

} // namespace
