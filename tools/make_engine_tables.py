#!/usr/bin/env python3
"""Writes data/engine_tables.inc, the engines' built-in lists that the check
(/R) compares a WAD against, from the tab-separated engine tables
(switches.tsv, animations.tsv, sprites.tsv, named_lumps.tsv).  Run once; the
generated file is committed.

    tools/make_engine_tables.py ENGINE_TABLE_DIR data/

Each list of named_lumps.tsv that a game always reads is taken by its key,
with the stage the check names and the targets whose engine stops without it.
The lists that depend on the WAD (levels, their music, the sky, the finale
flats, sounds) become tables of their own, read by the check's code.
"""
import os
import re
import sys

# The lists every game of its letters reads by a fixed name: key in
# named_lumps.tsv -> (stage, targets, names when not all of expands_to,
# games when not all of the row's).  V is the vanilla engine, B the
# Boom-compatible one; a list only V has is one the Boom-compatible engine
# does without, and b marks the demos that it leaves out of its title loop
# when they are missing (without DEMO1 it stays on its title page).  Its
# title loop shows a credits page of its own where the others show CREDIT.
FIXED_LISTS = [
    ("PLAYPAL", "startup", "VB", None, None),
    ("COLORMAP", "startup", "VB", None, None),
    ("GENMIDI", "startup", "VB", None, None),
    ("STCFN%.3d", "startup", "VB", None, None),
    ("STTNUM%d", "startup", "VB", None, None),
    ("STYSNUM%d", "startup", "VB", None, None),
    ("STTPRCNT STARMS", "startup", "VB", None, None),
    ("STKEYS%d", "startup", "VB", None, None),
    ("STGNUM%d", "startup", "VB", None, None),
    # One player's face background: STFB0 in a game of one player.
    ("STFB%d", "startup", "VB", "STFB0", None),
    ("status bar faces", "startup", "VB", None, None),
    ("STDISK | STCDROM", "startup", "V", "STDISK", None),
    ("TITLEPIC", "title", "VB", None, None),
    ("DEMO%d (play)", "title", "Vb", "DEMO1 DEMO2 DEMO3", None),
    ("DEMO%d (play)", "title", "Vb", "DEMO4", "U"),
    ("CREDIT", "title", "V", None, None),
    ("HELP2 (demo loop)", "title", "VB", None, None),
    ("D_DM2TTL", "title", "VB", None, None),
    ("M_DOOM", "menus", "VB", None, None),
    ("M_SKULL1 M_SKULL2", "menus", "VB", None, None),
    ("M_EPISOD", "menus", "VB", None, None),
    ("M_NEWG M_SKILL", "menus", "VB", None, None),
    ("M_OPTTTL", "menus", "VB", None, None),
    ("M_GDHIGH | M_GDLOW", "menus", "VB", None, None),
    ("M_MSGON | M_MSGOFF", "menus", "VB", None, None),
    ("M_THERML M_THERMM M_THERMR M_THERMO", "menus", "VB", None, None),
    ("M_SVOL (title)", "menus", "VB", None, None),
    ("M_LOADG | M_SAVEG (title)", "menus", "VB", None, None),
    ("M_LSLEFT M_LSCNTR M_LSRGHT", "menus", "VB", None, None),
    ("HELP2 HELP1 (read this)", "menus", "VB", None, None),
    ("HELP1 (read this)", "menus", "VB", None, None),
    ("HELP", "menus", "VB", None, None),
    ("M_PAUSE", "menus", "VB", None, None),
    ("FLOOR7_2 | GRNROCK", "level", "V", "FLOOR7_2", "SRU"),
    ("FLOOR7_2 | GRNROCK", "level", "V", "GRNROCK", "C"),
    ("BRDR_*", "level", "VB", None, None),
    ("AMMNUM%d", "automap", "VB", None, None),
    ("CWILV%2.2d", "intermission", "V", None, None),
    ("INTERPIC", "intermission", "VB", None, "C"),
    ("INTERPIC", "intermission", "VB", None, "U"),
    ("WIURH0 WIURH1 WISPLAT", "intermission", "VB", None, None),
    ("WINUM%d", "intermission", "VB", None, None),
    ("intermission words", "intermission", "VB", None, None),
    ("WIOBJ | WIOSTI", "intermission", "VB", "WIOSTI", None),
    ("STPB%d WIBP%d", "intermission", "VB", "STPB0", None),
    ("STPB%d WIBP%d", "intermission", "V", "STPB1 STPB2 STPB3 WIBP1 WIBP2 WIBP3 WIBP4", None),
    ("D_INTER | D_DM2INT", "intermission", "VB", "D_INTER", "SRU"),
    ("D_INTER | D_DM2INT", "intermission", "VB", "D_DM2INT", "C"),
    ("D_VICTOR | D_READ_M", "finale", "VB", "D_VICTOR", "SRU"),
    ("D_VICTOR | D_READ_M", "finale", "VB", "D_READ_M", "C"),
    ("BOSSBACK D_EVIL", "finale", "VB", None, None),
    ("bunny scroller", "finale", "VB", None, "R U"),
    ("ENDOOM", "quit", "V", None, None),
]

# The intermission pictures of one DOOM episode: its level names, its map and
# its animations, read for the episodes a game has.
EPISODE_LISTS = [
    ("WILV%d%d", "WILV%d", "intermission"),
    ("WIMAP%d", "WIMAP%d", "intermission"),
    ("WIA%d%.2d%.2d", "WIA%d", "intermission"),
]
EPISODE_GAMES = {0: "SRU", 1: "RU", 2: "RU", 3: "U"}

# The art after each DOOM episode's text: episode 1 shows CREDIT in the
# retail game and HELP2 before it; episode 3 is the bunny scroller above.
FINALE_ART = [("CREDIT", "U"), ("HELP2", "SR"), ("VICTORY2", "RU"), ("ENDPIC", "U")]

# The finale text screens' flats: the game, the DEHACKED key that renames the
# flat, and the flat.  DOOM shows one after episodes 1 to 4; DOOM II after
# MAP06, MAP11, MAP20 and MAP30 and the secret levels' exits.
FINALE_FLATS = [
    ("SRU", "BGFLATE1", "FLOOR4_8"),
    ("RU", "BGFLATE2", "SFLR6_1"),
    ("RU", "BGFLATE3", "MFLR8_4"),
    ("U", "BGFLATE4", "MFLR8_3"),
    ("C", "BGFLAT06", "SLIME16"),
    ("C", "BGFLAT11", "RROCK14"),
    ("C", "BGFLAT20", "RROCK07"),
    ("C", "BGFLAT30", "RROCK17"),
    ("C", "BGFLAT15", "RROCK13"),
    ("C", "BGFLAT31", "RROCK19"),
]

# The sounds that only DOOM II's monsters and its double-barrelled shotgun
# make: a DOOM game never plays them.
DOOM2_SOUNDS = set("""
DSHTGN DBOPN DBCLS DBLOAD VIPAIN MNPAIN PEPAIN BSPSIT KNTSIT VILSIT MANSIT PESIT
SKEPCH VILATK SKESWG BSPDTH VILDTH KNTDTH PEDTH SKEDTH BSPACT BSPWLK VILACT FLAME
FLAMST BOSPIT BOSCUB BOSSIT BOSPN BOSDTH MANATK MANDTH SSSIT SSDTH KEENPN KEENDT
SKEACT SKESIT SKEATK RADIO
""".split())

HEADER = """\
// The engines' built-in lists that the check (/R) compares a WAD against: the
// switch pairs, the animations, the sprite names and the sounds of the game,
// the lumps the engine looks up by name, and the music of each level.
// Generated by tools/make_engine_tables.py from the engine tables; do not
// edit by hand.  Included by src/check/engine_tables.cpp.
"""


def read_table(path):
    rows = []
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if line and not line.startswith("#"):
            rows.append(line.split("\t"))
    return rows


def games_of(letters):
    return '"%s"' % "".join(c for c in "SRUC" if c in letters)


def list_row(names, games, stage, targets):
    """One row of engine_lump_lists, on one line where it fits."""
    tail = '%s, lump_stage::%s, "%s"},' % (games_of(games), stage, targets)
    one_line = '    {"%s", %s' % (" ".join(names), tail)
    if len(one_line) <= 100:
        return one_line
    return "    {%s,\n     %s" % (quoted(names, 5), tail)


def quoted(names, indent):
    """The names as one C string, in pieces that keep the lines short."""
    pieces, line = [], []
    for name in names:
        if line and len(" ".join(line + [name])) > 72:
            pieces.append(" ".join(line) + " ")
            line = []
        line.append(name)
    pieces.append(" ".join(line))
    return ("\n" + " " * indent).join('"%s"' % p for p in pieces)


def main():
    table_dir, out_dir = sys.argv[1:3]
    switches = read_table(os.path.join(table_dir, "switches.tsv"))
    animations = read_table(os.path.join(table_dir, "animations.tsv"))
    sprites = read_table(os.path.join(table_dir, "sprites.tsv"))
    lumps = read_table(os.path.join(table_dir, "named_lumps.tsv"))
    by_key = {}
    for row in lumps:
        by_key.setdefault(row[0], row)

    out = [HEADER]
    out.append("\n// The switch pairs in the engine's order: the texture of the switch when off,")
    out.append("// when on, and the first game that loads the pair (1 shareware and up, 2 the")
    out.append("// registered and retail games, 3 DOOM II).")
    out.append("constexpr builtin_switch builtin_switches[] = {")
    for _, off, on, episode in switches:
        out.append('    {"%s", "%s", %s},' % (off, on, episode))
    out.append("};")

    out.append("\n// The animations in the engine's order: flat or texture, first and last")
    out.append("// frame, tics per frame.")
    out.append("constexpr builtin_animation builtin_animations[] = {")
    for _, kind, start, end, speed in animations:
        out.append('    {%s, "%s", "%s", %s},' % ("true" if kind == "texture" else "false", start, end,
                                               speed))
    out.append("};")

    out.append("\n// The sprite names in the engine's order.")
    out.append("constexpr const char* const sprite_names[] = {")
    names = [name for _, name in sprites]
    for i in range(0, len(names), 10):
        out.append("    %s," % ", ".join('"%s"' % n for n in names[i:i + 10]))
    out.append("};")

    sounds = [n[2:] for n in by_key["DS<sfx>"][1].split()]
    out.append("\n// The sounds of the game's sound table, without their DS prefix, and whether")
    out.append("// only DOOM II plays them.")
    out.append("constexpr game_sound game_sounds[] = {")
    for name in sounds:
        out.append('    {"%s", %s},' % (name, "true" if name in DOOM2_SOUNDS else "false"))
    out.append("};")

    out.append("\n// The lumps a game reads by a fixed name: the names, the games (S shareware,")
    out.append("// R registered, U retail, C DOOM II), the stage of the game that reads them,")
    out.append("// and the targets whose engine stops without them (V the vanilla engine, B")
    out.append("// the Boom-compatible one; b where that one goes on without the demos).")
    out.append("constexpr engine_lump_list engine_lump_lists[] = {")
    for key, stage, targets, names, games in FIXED_LISTS:
        row = by_key[key]
        names = names.split() if names else row[1].split()
        games = (games or row[2]).replace(" ", "").replace("|", "")
        out.append(list_row(names, games, stage, targets))
    for key, pattern, stage in EPISODE_LISTS:
        expanded = by_key[key][1].split()
        for episode in range(4):
            prefix = pattern % episode
            names = [n for n in expanded if n.startswith(prefix)]
            if names:
                out.append(list_row(names, EPISODE_GAMES[episode], stage, "VB"))
    for name, games in FINALE_ART:
        out.append(list_row([name], games, "finale", "VB"))
    out.append("};")

    out.append("\n// The flats of the finale text screens: the games, the DEHACKED key that")
    out.append("// renames the flat, the flat.  Only the vanilla engine stops without one.")
    out.append("constexpr finale_flat finale_flats[] = {")
    for games, key, flat in FINALE_FLATS:
        out.append('    {%s, "%s", "%s"},' % (games_of(games), key, flat))
    out.append("};")

    doom2_music = by_key["level music (commercial)"][1].split()
    doom_music = by_key["level music (doom)"][1].split()
    out.append("\n// The music of MAP01 to MAP32.")
    out.append("constexpr const char* const doom2_level_music[] = {")
    for i in range(0, len(doom2_music), 8):
        out.append("    %s," % ", ".join('"%s"' % n for n in doom2_music[i:i + 8]))
    out.append("};")
    out.append("\n// The music of E1M1 to E4M9: episode 4 plays music of the first three.")
    out.append("constexpr const char* const doom_level_music[4][9] = {")
    for episode in range(3):
        out.append("    {%s}," % ", ".join('"%s"' % n for n in doom_music[9 * episode:9 * episode + 9]))
    condition = by_key["level music (doom)"][6]
    episode4 = dict(re.findall(r"(E4M\d) (D_E\dM\d)", condition))
    out.append("    {%s}," % ", ".join('"%s"' % episode4["E4M%d" % m] for m in range(1, 10)))
    out.append("};")

    with open(os.path.join(out_dir, "engine_tables.inc"), "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
