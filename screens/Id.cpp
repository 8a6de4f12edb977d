/*
 * Holds the asset paths in one table that pairs each path with a pointer to an Id member, and
 * moves them in and out of Id objects. Since the pairs hold member pointers and not addresses, the
 * same table serves any Id instance. define copies the path texts into the object's strings, and
 * all walks the same pairs to read those strings back. A new picture therefore needs two changes:
 * a string member in the class and an entry in the table.
 */
#include "screens/Id.h"

#include <utility>

namespace {

using Field = std::pair<std::string Id::*, const char*>;

// The one list of asset paths: define() writes it and all() reads it back.
const std::vector<Field>& table() {
    // Built on the first call and kept until the process exits. As a function-local static it is
    // complete even for an Id constructed while other globals are still being initialised. The
    // order of the entries is the order of the list all() returns. Several fields can name one
    // file: lobbyBackground, helpBackground and mapBackground share lobby_bg.jpg, so renaming that
    // picture means editing three entries, and the lose popup's menu and replay entries repeat won
    // and pause paths in the same way. The character entry needs a number put in for its %d before
    // it names a file.
    static const std::vector<Field> kTable = {
        {&Id::blockHint, "square/block_hint.png"},
        {&Id::hintHand, "square/hint_hand.png"},
        {&Id::blockHighlight, "main_game_layer/resource/block_highlight.png"},
        {&Id::blockNormal, "main_game_layer/resource/block_normal.png"},
        {&Id::mainChar, "main_game_layer/sprites/main_char.png"},
        {&Id::character, "characters/mimbo_%d.dat"},

        {&Id::main2StarNormal, "main_game_layer/sprites/main_2star_normal.png"},
        {&Id::main3StarNormal, "main_game_layer/sprites/main_3star_normal.png"},
        {&Id::main2StarDisable, "main_game_layer/resource/main_2star_disable.png"},
        {&Id::main3StarDisable, "main_game_layer/resource/main_3star_disable.png"},
        {&Id::mainMenuNormal, "main_game_layer/sprites/main_menu_normal.png"},
        {&Id::mainMenuActive, "main_game_layer/resource/main_menu_active.png"},
        {&Id::mainPauseNormal, "main_game_layer/sprites/main_pause_normal.png"},
        {&Id::mainPauseActive, "main_game_layer/resource/main_pause_active.png"},
        {&Id::mainPauseDisable, "main_game_layer/resource/main_pause_disable.png"},
        {&Id::mainProgressBg, "main_game_layer/sprites/main_progress_bg.png"},
        {&Id::mainProgressFront, "main_game_layer/resource/main_progress_front.png"},
        {&Id::mainTopBg, "main_game_layer/sprites/main_top_bg.png"},

        {&Id::commonPopup, "common_popup.png"},

        {&Id::pauseHeader, "pause_popup/sprites/pause_header.png"},
        {&Id::pausePlayNormal, "pause_popup/sprites/pause_play_normal.png"},
        {&Id::pausePlayActive, "pause_popup/resource/pause_play_active.png"},
        {&Id::pauseReplayNormal, "pause_popup/sprites/pause_replay_normal.png"},
        {&Id::pauseReplayActive, "pause_popup/resource/pause_replay_active.png"},

        {&Id::wonHeader, "won_popup/sprites/won_header.png"},
        {&Id::wonLight, "won_popup/sprites/won_light.png"},
        {&Id::wonStar1, "won_popup/sprites/won_star_1.png"},
        {&Id::wonStar2, "won_popup/sprites/won_star_2.png"},
        {&Id::wonStar3, "won_popup/sprites/won_star_3.png"},
        {&Id::wonStarEmpty1, "won_popup/resource/won_star_empty_1.png"},
        {&Id::wonStarEmpty2, "won_popup/resource/won_star_empty_2.png"},
        {&Id::wonStarEmpty3, "won_popup/resource/won_star_empty_3.png"},
        {&Id::wonRandomStar, "won_popup/resource/won_random_star.png"},
        {&Id::wonMenuNormal, "won_popup/sprites/won_menu_normal.png"},
        {&Id::wonMenuActive, "won_popup/resource/won_menu_active.png"},
        {&Id::wonNextNormal, "won_popup/sprites/won_next_normal.png"},
        {&Id::wonNextActive, "won_popup/resource/won_next_active.png"},
        {&Id::wonNextDisable, "won_popup/resource/won_next_disable.png"},

        {&Id::loseHeader, "lose_popup/sprites/lose_header.png"},
        {&Id::loseMenuNormal, "won_popup/sprites/won_menu_normal.png"},
        {&Id::loseMenuActive, "won_popup/resource/won_menu_active.png"},
        {&Id::loseReplayNormal, "pause_popup/sprites/pause_replay_normal.png"},
        {&Id::loseReplayActive, "pause_popup/resource/pause_replay_active.png"},

        {&Id::lobbyBackground, "lobby_layer/background/lobby_bg.jpg"},
        {&Id::lobbyPlaynowNormal, "lobby_layer/sprites/lobby_playnow_normal.png"},
        {&Id::lobbyPlaynowActive, "lobby_layer/resource/lobby_playnow_active.png"},
        {&Id::lobbyLeaderboardNormal, "lobby_layer/sprites/lobby_leaderboard_normal.png"},
        {&Id::lobbyLeaderboardActive, "lobby_layer/resource/lobby_leaderboard_active.png"},
        {&Id::lobbySettingNormal, "lobby_layer/sprites/lobby_setting_normal.png"},
        {&Id::lobbySettingActive, "lobby_layer/resource/lobby_setting_active.png"},
        {&Id::lobbyRateNormal, "lobby_layer/resource/lobby_rate_normal.png"},
        {&Id::lobbyRateActive, "lobby_layer/resource/lobby_rate_active.png"},

        {&Id::settingHeader, "setting_popup/sprites/setting_header.png"},
        {&Id::settingCloseNormal, "setting_popup/sprites/setting_close_normal.png"},
        {&Id::settingCloseActive, "setting_popup/resource/setting_close_active.png"},
        {&Id::settingSoundNormal, "setting_popup/sprites/setting_sound_normal.png"},
        {&Id::settingSoundActive, "setting_popup/resource/setting_sound_active.png"},
        {&Id::settingSoundOffNormal, "setting_popup/resource/setting_sound_off_normal.png"},
        {&Id::settingSoundOffActive, "setting_popup/resource/setting_sound_off_active.png"},
        {&Id::settingMusicNormal, "setting_popup/sprites/setting_music_normal.png"},
        {&Id::settingMusicActive, "setting_popup/resource/setting_music_active.png"},
        {&Id::settingMusicOffNormal, "setting_popup/resource/setting_music_off_normal.png"},
        {&Id::settingMusicOffActive, "setting_popup/resource/setting_music_off_active.png"},
        {&Id::settingHelpNormal, "lobby_layer/sprites/lobby_help_normal.png"},
        {&Id::settingHelpActive, "lobby_layer/resource/lobby_help_active.png"},

        {&Id::helpContent, "help_popup/help_content.png"},
        {&Id::helpCloseNormal, "help_popup/help_close_normal.png"},
        {&Id::helpCloseActive, "help_popup/help_close_active.png"},
        {&Id::helpBackground, "lobby_layer/background/lobby_bg.jpg"},

        {&Id::mapBackground, "lobby_layer/background/lobby_bg.jpg"},
        {&Id::mapSquare, "map_layer/sprites/point/map_square.png"},
        {&Id::mapSquareLock, "map_layer/resource/map_square_lock.png"},
        {&Id::mapStar, "map_layer/sprites/point/sprites/map_star.png"},
        {&Id::mapStarEmpty, "map_layer/resource/map_star_empty.png"},

        {&Id::mapHubDot, "map_hub_layer/sprites/map_hub_dot.png"},
        {&Id::mapHubDotDisable, "map_hub_layer/resource/map_hub_dot_disable.png"},
        {&Id::mapHubScoreBg, "map_hub_layer/sprites/map_hub_score_bg.png"},
        {&Id::mapHubStarBg, "map_hub_layer/sprites/map_hub_star_bg.png"},

        {&Id::logo, "logo.png"},
        {&Id::font, "fonts/Bubblegum.ttf"},
    };
    return kTable;
}

}  // namespace

// Overwrites the fields named in the table and touches no others, so a string member without an
// entry stays empty after construction. Calling it again puts the table's paths back over any
// values changed since.
void Id::define() {
    // The member pointer picks the field and this supplies the object: the logo pair works as
    // this->logo = "logo.png". The string copies the characters, so changing a field later leaves
    // the table as it was.
    for (const auto& [field, path] : table())
        this->*field = path;
}

// Returns copies of this object's current strings, not of the table's literals, so a field changed
// after define shows its new value. Repeated files are kept: after define, lobby_bg.jpg comes out
// three times, and a caller that wants each file once has to filter the list. The character path
// still contains its %d and cannot be opened as it stands.
std::vector<std::string> Id::all() const {
    std::vector<std::string> paths;
    // Only the member pointer of each pair is used here; the literal in second is not read.
    for (const auto& entry : table())
        paths.push_back(this->*entry.first);
    return paths;
}
