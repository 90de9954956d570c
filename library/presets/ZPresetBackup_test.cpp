/*
 * Runs backups and restores against real files in a temporary folder. The fixture keeps a data
 * folder and a backup file side by side; a test fills the data folder, gets a backup from Backup
 * or builds one by hand with WriteBackup, and then compares files, report and error text. Building
 * by hand allows entry paths and contents that Backup itself would not produce. Expected contents
 * come from the same helpers as the input, so files can be compared byte for byte.
 */
#include "library/presets/ZPresetBackup.h"

#include "library/core/string/testing/ZThrownMessage.h"
#include "library/io/resource/ZLargeResourceLibrary.h"
#include "library/io/resource/ZResourceLibraryStream.h"
#include "library/io/resource/ZResourceLibraryWriter.h"
#include "library/io/stream/ZFileStream.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/presets/ZPresetFile.h"
#include "library/presets/testing/ZPresetTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

namespace {

namespace fs = std::filesystem;

// Entry bytes from memory, keyed by "path": a backup another program (or an attacker) made.
class ZMemoryOpener : public ZResourceSourceOpener {
public:
  ZStream* OpenSource(const ZString&, ZXMLNode& node) override {
    ZString path;
    node.GetAttributeString(path, ZHashedString("path"), ZString());
    auto* stream = new ZMemoryStream;
    // A path without contents yields an empty entry, since the lookup inserts an empty string.
    const std::string& bytes = files[Utf8Of(path)];
    if (!bytes.empty()) stream->Write(bytes.data(), int32_t(bytes.size()));
    // The write leaves the position at the end; without this the reader would find nothing.
    stream->Seek(0, ZStream::kBegin);
    return stream;
  }
  std::map<std::string, std::string> files;
};

std::string TreeBytes(ZXMLNode& root, bool text = false) {
  ZMemoryStream m;
  text ? root.WriteTextXML(m, false, false) : root.WriteZBX(m, false);
  return std::string(reinterpret_cast<const char*>(m.GetData()), size_t(m.GetLength()));
}

// The same names and level must give the same bytes, because tests call this again to get the
// content they expect. The level marks which side a preset came from.
std::string PresetsBytes(std::initializer_list<const char*> names, const char* level = "1") {
  ZXMLNode root(ZString("xpresets"));
  for (const char* n : names) AddPlainPreset(root, n, level);
  ZPresetFile::CompressPresets(root);
  return TreeBytes(root);
}

class ZPresetBackupTest : public ::testing::Test {
protected:
  std::string Data(const std::string& relative) const { return data + "/" + relative; }
  // Stores the paths unchecked and in the given order. Contents are keyed by path, so two entries
  // with one path would both get the last contents.
  void WriteBackup(const std::vector<std::pair<std::string, std::string>>& entries) {
    ZXMLNode definition(ZString("PresetBackup"));
    ZMemoryOpener opener;
    for (const auto& e : entries) {
      ZXMLNode* file = ZXMLNode::NewPooled(ZString("file"));
      definition.AppendChild(file);
      file->SetAttribute("path", ZVariant::FromString(ZStringOfUtf8(e.first)));
      opener.files[e.first] = e.second;
    }
    ZFileStream out(ZStringOfUtf8(backup), ZFileStream::kReadWrite | ZFileStream::kCreate);
    WriteResourceLibrary(ZString(), definition, out, opener, 3);
    out.Close();
  }
  // An exception passes through and the report is lost, so tests that expect one call
  // ZPresetBackup::Restore directly.
  ZPresetBackup::Report Restore() {
    ZPresetBackup::Report report;
    ZPresetBackup::Restore(ZStringOfUtf8(data), ZStringOfUtf8(backup), report);
    return report;
  }
  static std::vector<std::string> Paths(const ZStringArray& a) {
    std::vector<std::string> out;
    for (const ZString& s : a) out.push_back(Utf8Of(s));
    return out;
  }

  // Must stay declared before data and backup: members are initialised in declaration order, and
  // both take their path from it.
  ZTempFolder folder;
  std::string data = folder.Path() + "/data", backup = folder.Path() + "/all.presetbackup";
};

TEST_F(ZPresetBackupTest, ABackupPacksEveryPresetsFileButTheSafetyCopies) {
  WriteFileText(Data("Sorvelin/zenvelope.presets"), PresetsBytes({"A"}));
  WriteFileText(Data("Sorvelin/zcolor.presets"), PresetsBytes({"B", "C"}));
  // Not a preset tree at all: Backup packs bytes without parsing them, so this file has to come
  // through unchanged.
  WriteFileText(Data("Other/ZADSR.presets"), "text bytes kept as they are");
  WriteFileText(Data("Other/notes.txt"), "not a preset file");
  WriteFileText(Data("PRESETBACKUP/Sorvelin/zenvelope.presets"), PresetsBytes({"Old"}));
  fs::create_directories(Data("Linked"));
  // Points at a folder that is listed anyway; if links were followed, its two files would appear a
  // second time below Linked/through.
  fs::create_symlink(data + "/Sorvelin", Data("Linked/through"));
  ZStringArray listed;
  ZPresetBackup::Backup(ZStringOfUtf8(data), ZStringOfUtf8(backup), listed);
  // Three of the five files: notes.txt has the wrong extension and the last one lies in the safety
  // folder.
  const std::vector<std::string> expected{"Other/ZADSR.presets", "Sorvelin/zcolor.presets", "Sorvelin/zenvelope.presets"};
  EXPECT_EQ(Paths(listed), expected);
  EXPECT_EQ(Utf8Of(ZPresetBackup::BackupReport(listed)),
            "Backup has been successful, processed 3 preset files:\n\nOther/ZADSR.presets, Sorvelin/zcolor.presets, "
            "Sorvelin/zenvelope.presets");
  ZLargeResourceLibrary library;
  library.Open(ZStringOfUtf8(backup));
  EXPECT_EQ(Utf8Of(library.GetName()), "PresetBackup");
  std::vector<std::string> paths;
  // Reads the entries back the way Restore does and compares each with its source file.
  for (ZXMLNode* e = library.GetFirstChild(); e; e = e->GetNext()) {
    const std::string path = AttributeText(*e, "path");
    paths.push_back(path);
    std::unique_ptr<ZResourceLibraryStream> entry(library.CreateEntryStream(*e, false));
    ZMemoryStream bytes;
    CopyStreamFully(*entry, bytes, INT32_MAX);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetLength())), ReadFileText(Data(path)))
        << path;
  }
  EXPECT_EQ(paths, expected);

  // Nothing to pack: an empty definition and an empty list.
  ZStringArray none;
  fs::create_directories(folder.Path() + "/empty");
  // Written over the first backup, so the zero children below also show that the old library was
  // replaced.
  ZPresetBackup::Backup(ZStringOfUtf8(folder.Path() + "/empty"), ZStringOfUtf8(backup), none);
  EXPECT_EQ(Utf8Of(ZPresetBackup::BackupReport(none)), "Backup has been successful, processed 0 preset files:\n\n");
  ZLargeResourceLibrary empty;
  empty.Open(ZStringOfUtf8(backup));
  EXPECT_EQ(empty.GetChildCount(), 0);
}

// Six entries, one for each way an entry can end: merged, merged with an equal preset, replaced
// whole, nothing to merge, failed, and newly created under a converted name.
TEST_F(ZPresetBackupTest, RestoreCreatesMergesReplacesAndKeepsSafetyCopies) {
  // Existing files: one to merge into, one identical, one whose presets have no names.
  ZXMLNode mine(ZString("xpresets"));
  // The level "mine" against "backup" shows later whose "Lead 1" survived.
  AddPlainPreset(mine, "Lead 1", "mine");
  AddPlainPreset(mine, "Added by the user");
  ZPresetFile::CompressPresets(mine);
  // Kept so that the safety copy can be compared with the file as it was before the merge.
  const std::string mineBytes = TreeBytes(mine);
  WriteFileText(Data("P1/merge.presets"), mineBytes);
  WriteFileText(Data("P1/same.presets"), PresetsBytes({"S"}));
  ZXMLNode unnamed(ZString("xpresets"));
  // Without a name the merge throws the one message that Restore answers by replacing the file.
  AddPlainPreset(unnamed, nullptr);
  WriteFileText(Data("P2/unnamed.presets"), TreeBytes(unnamed));
  WriteFileText(Data("P2/empty.presets"), PresetsBytes({"Kept"}));
  const std::string emptyBefore = ReadFileText(Data("P2/empty.presets"));
  ZXMLNode noPresets(ZString("xpresets"));
  ZXMLNode badFolder(ZString("xpresets"));
  // A folder without a name raises a different message, which must end up in the errors instead of
  // replacing the file.
  AddFolder(badFolder, nullptr);
  WriteFileText(Data("P2/bad.presets"), PresetsBytes({"Fine"}));

  WriteBackup({{"P1/merge.presets", PresetsBytes({"Lead 1", "Lead 2"}, "backup")},
               {"P1/same.presets", PresetsBytes({"S"})},
               {"P2/unnamed.presets", PresetsBytes({"Named now"})},
               {"P2/empty.presets", TreeBytes(noPresets)},
               {"P2/bad.presets", TreeBytes(badFolder)},
               {"New/zenvelopepresets.xml", PresetsBytes({"Fresh"})}});
  ZPresetBackup::Report report = Restore();
  EXPECT_EQ(Paths(report.paths), (std::vector<std::string>{"P1/merge.presets", "P1/same.presets", "P2/unnamed.presets",
                                                           "P2/empty.presets", "P2/bad.presets", "New/zenvelope.presets"}));
  // Merge, same, unnamed and the new file. An equal preset still counts as replaced, so
  // same.presets is included; empty.presets merged nothing and bad.presets failed.
  EXPECT_EQ(report.written, 4);
  EXPECT_EQ(Utf8Of(report.errors), "Could not find required attribute (Name).\n");

  // Merged: the user's preset stays, "Lead 1" replaced in place, "Lead 2" added, both marked.
  ZXMLNode merged;
  merged.LoadFromFile(ZStringOfUtf8(Data("P1/merge.presets")));
  EXPECT_EQ(ChildNames(merged), (std::vector<std::string>{"Lead 1", "Added by the user", "Lead 2"}));
  // The first and last children are the two presets that came from the backup; the user's own
  // stands between them.
  for (ZXMLNode* p : {merged.GetFirstChild(), merged.GetLastChild()}) EXPECT_EQ(AttributeText(*p, "ExchangeIndex"), "0");
  ZXMLNode lead;
  // The presets were compressed when the files were built, so the level can be read only after
  // unpacking.
  ZPresetFile::GetPresetContent(*merged.GetFirstChild(), lead);
  EXPECT_EQ(AttributeText(lead, "level"), "backup");
  EXPECT_EQ(ReadFileText(Data("P1/merge.presets")).substr(0, 5), "<?xml"); // saved as text XML
  EXPECT_EQ(ReadFileText(Data("PRESETBACKUP/P1/merge.presets")), mineBytes);
  // Unnamed presets with children: replaced whole.
  EXPECT_EQ(ReadFileText(Data("P2/unnamed.presets")), PresetsBytes({"Named now"}));
  // Nothing merged: untouched.
  EXPECT_EQ(ReadFileText(Data("P2/empty.presets")), emptyBefore);
  EXPECT_TRUE(fs::exists(Data("New/zenvelope.presets")));
  // The 24 characters are the heading up to and including its first line feed.
  EXPECT_EQ(Utf8Of(ZPresetBackup::RestoreReport(report)).substr(0, 24), "There have been errors:\n");
}

// An existing file that does not load is named in the errors and left as it was; the
// restore goes on with the next entry.
TEST_F(ZPresetBackupTest, AnExistingFileThatDoesNotLoadIsReportedAndTheRestoreGoesOn) {
  fs::create_directories(data + "/P");
  // Loading this throws before the safety copy and the merge, so the file must keep these exact
  // bytes.
  WriteFileText(Data("P/corrupt.presets"), "<not xml");
  const std::string good = PresetsBytes({"Good"});
  WriteBackup({{"P/corrupt.presets", good}, {"P/next.presets", good}});
  ZPresetBackup::Report report = Restore();
  // Counts next.presets, which did not exist and is created from the entry's bytes.
  EXPECT_EQ(report.written, 1);
  EXPECT_FALSE(report.errors.IsEmpty());
  EXPECT_EQ(ReadFileText(Data("P/corrupt.presets")), "<not xml");
  EXPECT_EQ(ReadFileText(Data("P/next.presets")), good);
  EXPECT_EQ(Paths(report.paths), (std::vector<std::string>{"P/corrupt.presets", "P/next.presets"}));
}

TEST_F(ZPresetBackupTest, HostileEntryPathsWriteNothingOutsideTheDataFolder) {
  fs::create_directories(data + "/Real");
  fs::create_directories(folder.Path() + "/outside");
  // The link sits inside the data folder but leads to a sibling of it, so its path text looks
  // harmless and the link walk has to catch it.
  fs::create_symlink(folder.Path() + "/outside", data + "/Link");
  const std::string good = PresetsBytes({"Good"});
  // Each entry but the last meets one rule: a ".." part, a leading slash, ".." after a normal
  // part, a link, a drive letter, a backslash. Both x.presets paths would land beside the data
  // folder. The last entry is valid and shows that the restore went on.
  WriteBackup({{"../x.presets", good},
               {folder.Path() + "/abs.presets", good},
               {"a/../../x.presets", good},
               {"Link/escaped.presets", good},
               {"C:/win.presets", good},
               {"back\\slash.presets", good},
               {"Real/ok.presets", good}});
  ZPresetBackup::Report report = Restore();
  EXPECT_EQ(report.written, 1);
  EXPECT_EQ(ReadFileText(Data("Real/ok.presets")), good);
  EXPECT_FALSE(fs::exists(folder.Path() + "/x.presets"));
  EXPECT_FALSE(fs::exists(folder.Path() + "/outside/escaped.presets"));
  EXPECT_TRUE(fs::is_empty(folder.Path() + "/outside"));
  const std::string errors = Utf8Of(report.errors);
  for (const char* named : {"../x.presets", "a/../../x.presets", "Link/escaped.presets", "C:/win.presets", "back\\slash.presets"})
    EXPECT_NE(errors.find(named), std::string::npos) << named;
  // Looked up by file name alone, because the full path contains the temporary folder.
  EXPECT_NE(errors.find("abs.presets"), std::string::npos);
}

TEST_F(ZPresetBackupTest, DamagedBackupsFailClearly) {
  fs::create_directories(data);
  struct Case {
    const char* what;
    std::string bytes;
  };
  // One intact backup from which the damaged ones are cut.
  WriteBackup({{"P/a.presets", PresetsBytes({"A"})}});
  const std::string whole = ReadFileText(backup);
  // No bytes, the last 10 bytes, the first half, and a copy of full length with two bytes
  // overwritten 30 and 29 from the end.
  const Case cases[] = {{"empty", ""},
                        {"short trailer", whole.substr(whole.size() - 10)},
                        {"truncated", whole.substr(0, whole.size() / 2)},
                        {"bad digest", whole.substr(0, whole.size() - 30) + std::string(2, '\x55') + whole.substr(whole.size() - 28)}};
  for (const Case& c : cases) {
    WriteFileText(backup, c.bytes);
    ZPresetBackup::Report report;
    EXPECT_NE(ZThrownMessage([&] { ZPresetBackup::Restore(ZStringOfUtf8(data), ZStringOfUtf8(backup), report); }),
              "<nothing thrown>")
        << c.what;
    // The entry must not appear even where part of the library is intact.
    EXPECT_FALSE(fs::exists(Data("P/a.presets"))) << c.what;
  }
  // A "file" without "path" stops the restore with the missing-attribute message.
  ZXMLNode definition(ZString("PresetBackup"));
  definition.AppendChild(ZXMLNode::NewPooled(ZString("file")));
  ZMemoryOpener opener;
  {
    // The inner scope ends the stream's life before Restore opens the file.
    ZFileStream out(ZStringOfUtf8(backup), ZFileStream::kReadWrite | ZFileStream::kCreate);
    // A definition without entry data is enough: the path is read before an entry stream is
    // created.
    WriteResourceLibraryDefinition(definition, out, 2);
    out.Close();
  }
  ZPresetBackup::Report report;
  EXPECT_EQ(ZThrownMessage([&] { ZPresetBackup::Restore(ZStringOfUtf8(data), ZStringOfUtf8(backup), report); }),
            "Could not find required attribute (path).");
}

} // namespace
