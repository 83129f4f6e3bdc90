# Writes the desktop entry of the installed Quilldesk. The program's path stands quoted in the
# Exec line, with the characters that the Desktop Entry format reserves escaped, so a prefix
# holding blanks, quotes, dollars or backslashes still starts the right program.
set(program "${CMAKE_INSTALL_PREFIX}/bin/Quilldesk")

# Inside the quotes each reserved character takes a backslash; the value then doubles every
# backslash, so a backslash becomes four and the others get two.
string(REPLACE "\\" "\\\\\\\\" quoted "${program}")
foreach(reserved "\"" "`" "$")
    string(REPLACE "${reserved}" "\\\\${reserved}" quoted "${quoted}")
endforeach()
set(QUILLDESK_EXEC "\"${quoted}\"")

# Written in the build folder first and installed from there, so that install_manifest.txt
# lists it, and DESTDIR is honoured, as for every other installed file.
set(entry "${QUILLDESK_DESKTOP_BUILT}/Quilldesk.desktop")
configure_file("${QUILLDESK_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
file(INSTALL "${entry}" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications")
