/*
 * Exercises an encrypted store of integers and texts through its file: values are set, the store
 * is closed, and the bytes are read, altered or opened again. Files that do not open must be moved
 * aside unchanged and replaced at the next write, and a change that is refused or cannot be
 * written must leave the old values standing. Captured log lines and a count of key derivations,
 * which covers the whole process, show what opening did. Further tests kill a writing process and
 * write from several threads.
 */
#include "platform/engine/prefs/encrypted_prefs.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "tests/prefs/child_process.h"
#include "tests/prefs/temp_folder.h"

namespace {

using vorra::EncryptedPrefs;
using vorra::SealKey;
namespace sealed = vorra::sealed;

constexpr std::string_view kPassPhrase = "7f3a9c2e-client";

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes have left its buffer
    // before the next line opens the file.
    std::ofstream(file, std::ios::binary) << bytes;
}

size_t CountLogged(const vorra::LogCapture& log, vorra::LogLevel level) {
    size_t count = 0;
    for (const vorra::LogCapture::Line& line : log.Lines()) {
        count += line.level == level ? 1 : 0;
    }
    return count;
}

// "<prefix><number>"
std::string Numbered(std::string_view prefix, size_t number) {
    std::string text(prefix);
    text += std::to_string(number);
    return text;
}

// Ties a text to a number, so a test can tell whether count and record belong together: Credit(1)
// is "GPA.3345-1".
std::string Credit(int32_t number) {
    return Numbered("GPA.3345-", static_cast<size_t>(number));
}

// The file of a store that holds a joker count and the purchase it came from.
std::string StoreFile(std::string_view passPhrase) {
    vorra::test::TempFolder folder;
    const auto file = folder.Path() / EncryptedPrefs::kFileName;
    {
        // The inner scope closes the store before its file is read. Two calls with the same pass
        // phrase still give different files, since each new store gets its own salt.
        EncryptedPrefs store(file, passPhrase);
        EXPECT_TRUE(store.Set({{{"jokers", 12}}, {{"credited", Credit(1)}}}));
    }
    return ReadBytes(file);
}

// Opening these bytes gives the defaults with one warning, derives one key and moves the file
// aside unchanged; the next change writes a new file that opens, and the copy stays.
void ExpectMovedAsideAndReplaced(const std::string& bytes, std::string_view passPhrase) {
    vorra::test::TempFolder folder;
    const auto file = folder.Path() / EncryptedPrefs::kFileName;
    WriteBytes(file, bytes);
    std::filesystem::path aside;
    {
        // The capture must exist before the store, because the warning is logged while the
        // constructor opens the file.
        vorra::LogCapture log;
        // The counter keeps running across tests, so only the difference from this starting point
        // says anything.
        const uint64_t derivations = SealKey::Derivations();
        EncryptedPrefs store(file, passPhrase);
        EXPECT_EQ(SealKey::Derivations() - derivations, 1u);
        EXPECT_EQ(store.GetInt("jokers", -1), -1);
        EXPECT_EQ(store.GetString("credited", "none"), "none");
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, vorra::LogLevel::Warning);
        EXPECT_FALSE(std::filesystem::exists(file));
        const std::vector<std::string> names = folder.Names();
        // The checks below use names[0], so this must stop the helper when the folder is empty. It
        // returns from the helper only; the calling test goes on with its next case.
        ASSERT_EQ(names.size(), 1u);
        EXPECT_TRUE(names[0].starts_with("vault.bin.damaged-")) << names[0];
        aside = folder.Path() / names[0];
        EXPECT_NE(log.Lines()[0].text.find(aside.string()), std::string::npos);
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing both byte strings, which may
        // be 2 MiB long.
        EXPECT_TRUE(ReadBytes(aside) == bytes);

        EXPECT_TRUE(store.SetInt("jokers", 5));
        // Still one derivation: the replacement file is written with the key made at opening.
        EXPECT_EQ(SealKey::Derivations() - derivations, 1u);
    }
    EXPECT_TRUE(ReadBytes(aside) == bytes);
    EXPECT_EQ(folder.Names().size(), 2u);
    vorra::LogCapture log;
    const EncryptedPrefs reopened(file, passPhrase);
    EXPECT_EQ(reopened.GetInt("jokers"), 5);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(EncryptedPrefs, ValuesSurviveReopeningAndAMissingFileIsEmptyWithoutALogLine) {
    vorra::test::TempFolder folder;
    // The "nested" folder does not exist yet. Opening the store creates no file in it; the first
    // successful change has to create the folder as well.
    const auto file = folder.Path() / "nested" / EncryptedPrefs::kFileName;
    {
        vorra::LogCapture log;
        EncryptedPrefs store(file, kPassPhrase);
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_EQ(store.GetInt("jokers", 3), 3);
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_TRUE(store.SetInt("jokers", 7));
        EXPECT_TRUE(store.SetInt("lowest", INT32_MIN));
        EXPECT_TRUE(store.SetString("credited", "Ørjan \"quoted\"\n"));
        // Integers and texts are kept apart, so this text does not replace the integer of the same
        // name. Reading a name as the other kind gives the caller's default, as "games" and
        // "credited" show below.
        EXPECT_TRUE(store.SetString("jokers", "a text beside the integer"));
        // Set merges into what is stored: "jokers" is overwritten and "games" added, while
        // "lowest" and "credited" stay.
        EXPECT_TRUE(store.Set({{{"jokers", INT32_MAX}, {"games", 2}}, {{"empty", ""}}}));
        EXPECT_EQ(store.GetInt("jokers"), INT32_MAX);
    }
    const EncryptedPrefs store(file, kPassPhrase);
    EXPECT_EQ(store.GetInt("jokers"), INT32_MAX);
    EXPECT_EQ(store.GetInt("lowest"), INT32_MIN);
    EXPECT_EQ(store.GetInt("games"), 2);
    EXPECT_EQ(store.GetString("credited"), "Ørjan \"quoted\"\n");
    EXPECT_EQ(store.GetString("jokers"), "a text beside the integer");
    EXPECT_EQ(store.GetString("empty", "none"), "");
    EXPECT_EQ(store.GetString("games", "none"), "none");
    EXPECT_EQ(store.GetInt("credited", -2), -2);
}

TEST(EncryptedPrefs, AnotherInstallationsFileIsMovedAsideAndReplaced) {
    const std::string ours = StoreFile(kPassPhrase);
    std::string otherSalt = ours;
    const std::string other = StoreFile(kPassPhrase);
    // Only the salt is exchanged. The key depends on pass phrase and salt together, so even the
    // right pass phrase no longer opens the otherwise unchanged bytes.
    otherSalt.replace(sealed::kSaltOffset, sealed::kSaltSize, other, sealed::kSaltOffset,
                      sealed::kSaltSize);
    // With equal salts the splice would change nothing, and the case below would test an intact
    // file.
    ASSERT_NE(otherSalt, ours);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"another pass phrase", StoreFile("another-client")},
        {"the salt of another file", otherSalt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectMovedAsideAndReplaced(c.bytes, kPassPhrase);
    }
}

TEST(EncryptedPrefs, ADamagedFileIsMovedAsideAndReplaced) {
    const std::string good = StoreFile(kPassPhrase);
    ASSERT_GT(good.size(), sealed::kOverhead + 2);
    // The tag ends the file, so its start is counted back from the end; the byte before it is the
    // last of the content.
    const size_t tag = good.size() - sealed::kTagSize;
    const auto flipped = [&](size_t at) {
        std::string bytes = good;
        // Inverting all eight bits changes the byte whatever it was, for example 0x41 to 0xbe.
        bytes[at] = static_cast<char>(bytes[at] ^ 0xff);
        return bytes;
    };
    // The header is copied from a good file, so the damage lies behind it. The fixed seed yields
    // the same filler on each run, up to 2 << 20 = 2097152 bytes in total.
    std::string junk = good.substr(0, sealed::kContentOffset);
    std::mt19937 random(7);
    while (junk.size() < (size_t{2} << 20)) {
        junk.push_back(static_cast<char>(random()));
    }
    struct Case {
        std::string name;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"magic, first byte", flipped(0)},
        {"magic, last byte", flipped(sealed::kVersionOffset - 1)},
        {"version", flipped(sealed::kVersionOffset)},
        {"salt, first byte", flipped(sealed::kSaltOffset)},
        {"salt, last byte", flipped(sealed::kNonceOffset - 1)},
        {"nonce, first byte", flipped(sealed::kNonceOffset)},
        {"nonce, last byte", flipped(sealed::kContentOffset - 1)},
        {"content, first byte", flipped(sealed::kContentOffset)},
        {"content, last byte", flipped(tag - 1)},
        {"tag, first byte", flipped(tag)},
        {"tag, last byte", flipped(good.size() - 1)},
        {"empty", ""},
        {"2 MiB behind a good header", junk},
    };
    // The cuts fall on the borders between the parts of the file and just beside some of them,
    // down to a file that lacks a single byte.
    for (const size_t length :
         {size_t{1}, sealed::kVersionOffset, sealed::kSaltOffset, sealed::kNonceOffset,
          sealed::kContentOffset, sealed::kOverhead - 1, sealed::kOverhead, tag, good.size() - 1}) {
        cases.push_back({Numbered("cut to bytes: ", length), good.substr(0, length)});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectMovedAsideAndReplaced(c.bytes, kPassPhrase);
    }
}

TEST(EncryptedPrefs, NoValueNorKeyAppearsInTheFileAndEachWriteHasItsOwnNonce) {
    vorra::test::TempFolder folder;
    const auto file = folder.Path() / EncryptedPrefs::kFileName;
    EncryptedPrefs store(file, kPassPhrase);
    const std::string credit = Credit(987654321);
    ASSERT_TRUE(store.Set({{{"jokers", 24681357}}, {{"credited", credit}}}));
    const std::string first = ReadBytes(file);
    for (const std::string& plain : {credit, std::string("24681357"), std::string("jokers"),
                                     std::string("credited"), std::string("\"int\"")}) {
        EXPECT_EQ(first.find(plain), std::string::npos) << plain;
    }
    // Changing the value and then restoring it forces two more writes and ends with the same
    // content as the first. Equal sizes are therefore expected, and a differing nonce cannot be
    // put down to different values.
    ASSERT_TRUE(store.SetInt("jokers", 1));
    ASSERT_TRUE(store.SetInt("jokers", 24681357));
    const std::string again = ReadBytes(file);
    ASSERT_EQ(again.size(), first.size());
    // The bytes before the nonce, salt included, stay the same between writes, which fits a key
    // that is derived once per opening.
    EXPECT_EQ(again.substr(0, sealed::kNonceOffset), first.substr(0, sealed::kNonceOffset));
    EXPECT_NE(again.substr(sealed::kNonceOffset, sealed::kNonceSize),
              first.substr(sealed::kNonceOffset, sealed::kNonceSize));
}

TEST(EncryptedPrefs, TheKeyIsDerivedOnceWhenTheStoreOpens) {
    vorra::test::TempFolder folder;
    const auto file = folder.Path() / EncryptedPrefs::kFileName;
    const uint64_t before = SealKey::Derivations();
    {
        EncryptedPrefs store(file, kPassPhrase);
        // A key is derived even though there is no file yet, so later writes do not have to make
        // one.
        EXPECT_EQ(SealKey::Derivations() - before, 1u);
        for (int32_t i = 0; i < 5; i++) {
            ASSERT_TRUE(store.SetInt("jokers", i));
            EXPECT_EQ(store.GetInt("jokers", -1), i);
        }
        EXPECT_EQ(SealKey::Derivations() - before, 1u);
    }
    const EncryptedPrefs reopened(file, kPassPhrase);
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(reopened.GetInt("jokers", -1), 4);
    }
    EXPECT_EQ(SealKey::Derivations() - before, 2u);
}

TEST(EncryptedPrefs, RefusedValuesLeaveTheStoreAndTheFileAsTheyWere) {
    const std::string longestKey(EncryptedPrefs::kMaxKeyLength, 'k');
    const std::string longestText(EncryptedPrefs::kMaxTextLength, 't');
    // Texts that each may be stored, but not all together in one file.
    EncryptedPrefs::Values tooMany;
    // The loop adds one text more than fits. With a text limit of 10 and a file limit of 25 it
    // would add three texts, 30 in all, so the texts alone exceed the file limit.
    for (size_t i = 0; i * EncryptedPrefs::kMaxTextLength <= EncryptedPrefs::kMaxFileSize; i++) {
        tooMany.texts[Numbered("part ", i)] = longestText;
    }
    struct Case {
        const char* name;
        std::function<bool(EncryptedPrefs&)> set;
    };
    const Case cases[] = {
        {"a key too long", [&](auto& store) { return store.SetInt(longestKey + "k", 1); }},
        {"a text too long", [&](auto& store) { return store.SetString("t", longestText + "t"); }},
        {"a text that is not UTF-8", [](auto& store) { return store.SetString("t", "\xff"); }},
        {"a key that is not UTF-8", [](auto& store) { return store.SetInt("\xc0\xaf", 1); }},
        {"a file too large", [&](auto& store) { return store.Set(tooMany); }},
        {"a valid value beside a refused one",
         [&](auto& store) {
             // The joker count is acceptable by itself, but the long text makes Set refuse both;
             // the count must still be 4 afterwards.
             return store.Set({{{"jokers", 9}}, {{"t", longestText + "t"}}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vorra::test::TempFolder folder;
        EncryptedPrefs store(folder.Path() / EncryptedPrefs::kFileName, kPassPhrase);
        // Key and text have exactly the greatest allowed length and must be accepted, so the
        // refused cases are one character beyond the limit.
        ASSERT_TRUE(store.Set({{{"jokers", 4}, {longestKey, 1}}, {{"t", longestText}}}));
        const std::string before = ReadBytes(store.File());
        // Started after the valid write, so the single error counted below belongs to the refused
        // change.
        vorra::LogCapture log;
        EXPECT_FALSE(c.set(store));
        EXPECT_EQ(CountLogged(log, vorra::LogLevel::Error), 1u);
        EXPECT_EQ(store.GetInt("jokers"), 4);
        EXPECT_EQ(store.GetString("t"), longestText);
        EXPECT_EQ(store.GetInt(longestKey + "k", -1), -1);
        EXPECT_TRUE(ReadBytes(store.File()) == before);
    }
}

TEST(EncryptedPrefs, AChangeThatCannotBeWrittenIsNotKept) {
    vorra::test::TempFolder folder;
    WriteBytes(folder.Path() / "blocker", "a file where the folder should be");
    EncryptedPrefs store(folder.Path() / "blocker" / EncryptedPrefs::kFileName, kPassPhrase);
    vorra::LogCapture log;
    EXPECT_FALSE(store.SetInt("jokers", 3));
    EXPECT_EQ(CountLogged(log, vorra::LogLevel::Error), 1u);
    // The value is not readable either: memory must not run ahead of what reached the disk.
    EXPECT_EQ(store.GetInt("jokers", -1), -1);
}

TEST(EncryptedPrefs, AFileThatCannotBeMovedAsideIsNeverWrittenOver) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root renames in read-only folders";
    }
    vorra::test::TempFolder folder;
    const auto file = folder.Path() / EncryptedPrefs::kFileName;
    const std::string damaged = StoreFile("another-client");
    WriteBytes(file, damaged);
    // Without write permission the folder can be entered and its file read, but nothing in it can
    // be renamed or created.
    std::filesystem::permissions(
        folder.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    vorra::LogCapture log;
    EncryptedPrefs store(file, kPassPhrase);
    EXPECT_EQ(CountLogged(log, vorra::LogLevel::Warning), 1u);
    EXPECT_FALSE(store.SetInt("jokers", 1));
    EXPECT_TRUE(ReadBytes(file) == damaged);
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all);
    // The file is still in the way: moving it is the first step of the next write.
    EXPECT_TRUE(store.SetInt("jokers", 2));
    EXPECT_EQ(folder.Names().size(), 2u);
    bool kept = false;
    // The name of the moved file is not known here, so the damaged bytes are looked for in each
    // file.
    for (const std::string& name : folder.Names()) {
        kept = kept || ReadBytes(folder.Path() / name) == damaged;
    }
    EXPECT_TRUE(kept);
    EXPECT_EQ(EncryptedPrefs(file, kPassPhrase).GetInt("jokers"), 2);
}

// A writer killed at any moment leaves a file that opens and holds the last values it
// committed, or the values it was committing: the count and its record together.
TEST(EncryptedPrefs, AKilledWriterLeavesAFileThatOpensWithCommittedValues) {
    vorra::test::TempFolder folder;
    const auto file = folder.Path() / EncryptedPrefs::kFileName;
    // A fresh seed on each run spreads the kills over different moments of the write.
    std::mt19937 random(std::random_device{}());
    int32_t previous = 0;
    for (int attempt = 0; attempt < 8; attempt++) {
        SCOPED_TRACE(attempt);
        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(channel[0]);
            EncryptedPrefs store(file, kPassPhrase);
            // Counting goes on from the stored value, so the numbers keep growing over the eight
            // attempts and each attempt can be compared with the one before.
            for (int32_t i = store.GetInt("jokers") + 1;; i++) {
                // A number goes into the pipe only after Set has succeeded, so whatever the parent
                // reads was already committed.
                if (!store.Set({{{"jokers", i}}, {{"credited", Credit(i)}}}) ||
                    write(channel[1], &i, sizeof i) != sizeof i) {
                    // _exit skips destructors and exit handlers, so the forked copy of the test
                    // does not clean up folders that belong to the parent.
                    _exit(1);
                }
            }
        }
        // The parent must give up its own writing end, or the draining loop below would wait
        // forever for the end of the pipe.
        close(channel[1]);
        vorra::test::ChildProcess child{pid};
        int32_t committed = 0;
        // Waits for the first commit, so the kill does not land before anything was written. If
        // the child ends early, the read returns 0 and the attempt counts as not started.
        const bool started = read(channel[0], &committed, sizeof committed) == sizeof committed;
        if (started) {
            usleep(std::uniform_int_distribution<useconds_t>(0, 20000)(random));
        }
        // Kill also waits for the process to end, so nothing writes to the file or the pipe after
        // this line.
        const int status = child.Kill();
        // Reads the reports still in the pipe; the last one is the newest value known to be
        // committed.
        for (int32_t value = 0; read(channel[0], &value, sizeof value) == sizeof value;) {
            committed = value;
        }
        close(channel[0]);
        // Checked after the pipe is closed, so that leaving the test here keeps no descriptor
        // open.
        ASSERT_TRUE(started);
        // Shows that the child was still writing when killed; a failed Set or report would have
        // ended it with exit code 1.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        vorra::LogCapture log;
        const EncryptedPrefs reopened(file, kPassPhrase);
        EXPECT_EQ(CountLogged(log, vorra::LogLevel::Warning), 0u);
        const int32_t jokers = reopened.GetInt("jokers", -1);
        // The kill may come after a rename and before its report.
        EXPECT_TRUE(jokers == committed || jokers == committed + 1)
            << jokers << " after " << committed << " was committed";
        EXPECT_GT(jokers, previous);
        EXPECT_EQ(reopened.GetString("credited"), Credit(jokers));
        // A write cut short must leave no partial or temporary file beside the store once it has
        // been reopened.
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"vault.bin"});
        previous = jokers;
    }
}

TEST(EncryptedPrefs, ChangesFromSeveralThreadsAreAllKept) {
    vorra::test::TempFolder folder;
    const auto file = folder.Path() / EncryptedPrefs::kFileName;
    constexpr int32_t kThreads = 4;
    constexpr int32_t kChanges = 20;
    {
        EncryptedPrefs store(file, kPassPhrase);
        std::vector<std::thread> threads;
        for (int32_t t = 0; t < kThreads; t++) {
            // The number is captured by value because the loop changes t while the threads run;
            // the store is shared by reference.
            threads.emplace_back([&store, t] {
                const std::string key = Numbered("counter ", static_cast<size_t>(t));
                for (int32_t i = 1; i <= kChanges; i++) {
                    EXPECT_TRUE(store.SetInt(key, i));
                    EXPECT_EQ(store.GetInt(key), i);
                }
            });
        }
        // The threads use the store by reference, so they must finish before the scope destroys
        // it.
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
    const EncryptedPrefs reopened(file, kPassPhrase);
    for (int32_t t = 0; t < kThreads; t++) {
        // Each thread had its own key and ended on 20. A lower number would mean that one thread's
        // write had dropped another's change.
        EXPECT_EQ(reopened.GetInt(Numbered("counter ", static_cast<size_t>(t))), kChanges);
    }
}

}  // namespace
