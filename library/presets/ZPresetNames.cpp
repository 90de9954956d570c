/*
 * Makes random two-word preset names from numbered word list files, one word per line.
 * MakeRandomPresetName draws a word from list 2 and one from list 1; each draw finds the list's
 * path, writes the built-in list there if no file exists, then reads a line at a random place. The
 * file is opened anew for each word, so changes to a list take effect on the next draw. Failures
 * to open or read a list reach the caller as exceptions.
 */
#include "library/presets/ZPresetNames.h"

#include "library/core/math/ZRandom.h"
#include "library/core/string/ZException.h"
#include "library/io/file/ZFile.h"
#include "library/io/module/ZModule.h"
#include "library/io/stream/ZFileStream.h"

#include <cstring>

namespace {

// The product's lists; the first lines are drawn never, like any list's.
const char kFirstWords[] =
    "amber\nancient\narctic\nashen\nautumn\nazure\nbalmy\nbitter\nblazing\nbleak\nblessed\n"
    "blind\nbold\nbouncy\nbrass\nbrave\nbreezy\nbright\nbrittle\nbroken\nbronze\nbubbly\ncalm\n"
    "candid\ncarved\ncelestial\nchilly\nchrome\nclassic\nclear\nclever\ncloudy\ncoarse\n"
    "cobalt\ncold\ncopper\ncosmic\ncozy\ncrimson\ncrisp\ncrooked\ncrystal\ncurious\ndamp\n"
    "dancing\ndark\ndawning\ndeep\ndense\ndesert\ndistant\ndizzy\ndreamy\ndrifting\ndry\n"
    "dusky\ndusty\nearly\neager\nechoing\nelectric\nelegant\nemerald\nempty\nendless\nfaded\n"
    "fading\nfaint\nfallen\nfar\nferal\nfierce\nfiery\nfloating\nfoggy\nfragile\nfrantic\n"
    "free\nfresh\nfrosty\nfrozen\nfuzzy\ngentle\nghostly\ngiant\ngilded\nglassy\ngleaming\n"
    "gliding\nglowing\ngolden\ngrainy\ngrand\ngray\ngreen\ngrim\nhazy\nheavy\nhidden\nhollow\n"
    "honest\nhumble\nhungry\nicy\nidle\nindigo\niron\nivory\njade\njagged\njolly\nkeen\nkind\n"
    "laced\nlanguid\nlate\nlazy\nliquid\nlittle\nlofty\nlonely\nlong\nloose\nlost\nloud\n"
    "lucid\nlunar\nlush\nmagic\nmellow\nmelting\nmetal\nmidnight\nmighty\nmilky\nmisty\n"
    "modern\nmolten\nmoody\nmossy\nmuddy\nmuted\nmystic\nnarrow\nneon\nnimble\nnoble\n"
    "northern\nnumb\nochre\nodd\nold\nolive\nopal\norange\npale\npatient\npearl\nplain\npolar\n"
    "proud\npurple\nquick\nquiet\nradiant\nrainy\nrapid\nraw\nrestless\nrich\nripe\nrising\n"
    "rocky\nrolling\nrosy\nrough\nround\nroyal\nrusty\nsacred\nsalty\nsandy\nscarlet\nsecret\n"
    "shadow\nshady\nsharp\nshiny\nsilent\nsilken\nsilver\nsimple\nsleepy\nslow\nsmall\nsmoky\n"
    "smooth\nsoft\nsolar\nsolid\nsonic\nsouthern\nsparkling\nspiral\nstill\nstormy\nstrange\n"
    "sunken\nsunny\nswift\ntall\ntame\ntender\nthin\ntidal\ntiny\ntired\ntwilight\nvelvet\n"
    "vivid\nwarm\nwavy\nwild\nwindy\nwinter\nwise\nwooden\nyoung\n";

// Each piece has to end in "\n": adjacent literals are joined without a gap, so a missing one
// would fuse two words into a single line.
const char kSecondWords[] =
    "anchor\narch\narrow\nash\naurora\nautumn\navalanche\nbay\nbeacon\nbell\nbirch\nbird\n"
    "blossom\nbloom\nboat\nbolt\nbone\nbranch\nbreeze\nbridge\nbrook\nbubble\ncabin\ncanyon\n"
    "cascade\ncastle\ncave\ncedar\nchamber\ncharm\ncliff\ncloud\nclover\ncoast\ncomet\ncoral\n"
    "crater\ncreek\ncrow\ncrown\ncrystal\ncurrent\ndawn\ndelta\ndesert\ndew\ndream\ndrift\n"
    "drum\ndune\ndusk\ndust\neagle\necho\nember\nengine\nfalcon\nfeather\nfern\nfield\nfire\n"
    "flame\nflare\nflint\nflower\nfog\nforest\nfountain\nfox\nfrost\ngarden\ngate\nghost\n"
    "glacier\nglade\nglow\ngrove\nharbor\nharp\nhawk\nhaze\nheart\nheron\nhill\nhollow\n"
    "horizon\nisland\nivy\njewel\njungle\nkettle\nkey\nlagoon\nlake\nlantern\nleaf\nlight\n"
    "lily\nlion\nmachine\nmaple\nmarsh\nmeadow\nmirror\nmist\nmoon\nmoss\nmountain\nnight\n"
    "oak\nocean\norbit\norchid\nowl\npalm\npath\npeak\npearl\npebble\npine\nplanet\nplume\n"
    "pond\nprism\npulse\nquartz\nrain\nraven\nreef\nridge\nriver\nroad\nrock\nrose\nruin\n"
    "sail\nsand\nshadow\nshell\nshore\nsignal\nsky\nsmoke\nsnow\nspark\nspring\nstar\nsteam\n"
    "stone\nstorm\nstream\nsummit\nsun\nswan\ntemple\nthorn\nthunder\ntide\ntiger\ntimber\n"
    "torch\ntower\ntrail\ntree\ntundra\nvalley\nvapor\nveil\nvine\nviolet\nvoice\nvolcano\n"
    "wave\nwhisper\nwillow\nwind\nwing\nwinter\nwolf\nwood\n";

// Marked noreturn so that GetRandomWord may end in this call without returning a value.
[[noreturn]] void ThrowNoLine() { throw ZException(ZString("Could not load a line from stream."), ZException::kInvalidData); }

} // namespace

ZString ZPresetNames::GetWordListPath(int32_t number, const ZModule* module) {
  ZString name("WORDLIST");
  ZString digits;
  digits.SetInt(number);
  name.Append(digits);
  name.Append(ZString(".txt"));
  // Number 1 gives "WORDLIST1.txt", looked up in the module's data path, or in the root data path
  // when there is no module.
  return module ? module->GetDataPath_File_User(name, false) : ZModule::GetRootDataPath_File_User(name, false);
}

void ZPresetNames::InstallDefaultWordList(int32_t number, const ZString& path) {
  // An existing file is left as it is, so a list edited by the user is not overwritten.
  if (ZFile::Exists(path)) return;
  // Only lists 1 and 2 have built-in words; for other numbers nothing is written and the file has
  // to be there already.
  const char* words = number == 1 ? kFirstWords : number == 2 ? kSecondWords : nullptr;
  if (!words) return;
  ZFileStream out(path, ZFileStream::kReadWrite | ZFileStream::kCreate);
  out.Write(words, int32_t(std::strlen(words)));
  out.Close();
}

ZString& ZPresetNames::GetRandomWord(ZString& out, int32_t number, const ZModule* module) {
  const ZString path = GetWordListPath(number, module);
  try {
    InstallDefaultWordList(number, path);
  } catch (const ZException&) {
    // A folder that cannot be written: the open below reports the missing list.
  }
  ZFileStream file(path, ZFileStream::kRead);
  const int64_t size = file.GetSize();
  // Also keeps the modulo below from dividing by zero.
  if (size <= 0) ThrowNoLine();
  for (int32_t attempt = 0; attempt < kDrawAttempts; ++attempt) {
    // The position is a byte, not a line: the rest of the line it hits is dropped and the next
    // line is the word. In "amber\nancient\narctic\n" the positions 0 to 5 give "ancient" and 6 to
    // 13 give "arctic", so a word after a long line comes up more often. A list of one line fails
    // on every attempt and ends in the exception.
    const uint64_t position = uint64_t(ZRandom::Next32()) % uint64_t(size);
    file.Seek(int64_t(position), ZStream::kBegin);
    ZString rest, word;
    file.ReadTextLine(rest);
    // A position inside the last line has no line after it: drawn again.
    if (!file.ReadTextLine(word)) continue;
    word.TrimLeft();
    word.TrimRight();
    // `out` is written only once a word was found; when the draw throws, it keeps its old text.
    out = word;
    return out;
  }
  ThrowNoLine();
}

ZString& ZPresetNames::MakeRandomPresetName(ZString& out, const ZModule* module) {
  ZString second, first;
  GetRandomWord(second, 2, module);
  GetRandomWord(first, 1, module);
  ZString name = first;
  name.Append(ZString(" "));
  name.Append(second);
  // Only a first letter from a to z is raised, by the fixed ASCII distance of 32: 'a' (97) becomes
  // 'A' (65). The joined name holds at least the space, so index 0 exists even when both words are
  // empty.
  if (name[0] >= u'a' && name[0] <= u'z') {
    char16_t capital = char16_t(name[0] - 32);
    name = ZString(&capital, 1);
    // The first word cannot be empty here, as the name would then start with the space. "amber"
    // and "storm" become "A", "mber", a space and "storm": "Amber storm", with the second word
    // left as drawn.
    ZString rest = first.Mid(1, first.Length() - 1);
    name.Append(rest);
    name.Append(ZString(" "));
    name.Append(second);
  }
  out = name;
  return out;
}
