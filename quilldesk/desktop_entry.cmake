# Writes the desktop entry of the installed Quilldesk. The program's path stands quoted in the
# Exec line, with the characters that the Desktop Entry format reserves escaped, so a prefix
# holding blanks, quotes, dollars or backslashes still starts the right program.
set(program "${CMAKE_INSTALL_PREFIX}/bin/Quilldesk")
set(icon "${CMAKE_INSTALL_PREFIX}/share/icons/hicolor/48x48/apps/quilldesk.png")

# Inside the quotes each reserved character takes a backslash; the value then doubles every
# backslash, so a backslash becomes four and the others get two.
string(REPLACE "\\" "\\\\\\\\" quoted "${program}")
foreach(reserved "\"" "`" "$")
    string(REPLACE "${reserved}" "\\\\${reserved}" quoted "${quoted}")
endforeach()
set(QUILLDESK_EXEC "\"${quoted}\"")
string(REPLACE "\\" "\\\\" QUILLDESK_ICON "${icon}")

set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/Quilldesk.desktop")
configure_file("${QUILLDESK_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
message(STATUS "Installing: ${entry}")
