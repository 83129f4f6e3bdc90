; A stand-in for a 16-bit program's own WINSOCK.DLL: its WSAStartup (ordinal 115) reports MARK
; as the library's description, so the program that loaded it can tell which library it got.
%define NE_FLAGS 0x8300                 ; a library without data of its own
%define NE_AUTODATA 0
%define NE_HEAP 0
%define NE_STACK 0
%define NE_IP 0
%define NE_CS 0
%define NE_SP 0
%define NE_SS 0
%include "ne.inc"

segments:
        SEGMENT CODE_START, code_end, 0x0000, code_end
segments_end:
resident:
        db 7, 'WINSOCK'
        dw 0
        db 10, 'WSASTARTUP'
        dw 115
        db 0
modrefs:
modrefs_end:
imported:
        db 0
entries:
        db 114, 0                       ; ordinals 1 to 114 unused
        db 1, 1                         ; ordinal 115 in the code segment
        db 1
        dw wsastartup
        db 0
entries_end:
nonresident:
        db 7, 'WINSOCK'
        dw 0
        db 0
nonresident_end:

section code start=CODE_START vstart=0
; INT16 PASCAL WSAStartup(WORD version, WSADATA FAR* data)
wsastartup:
        push bp
        mov bp, sp
        push si
        push di
        push ds
        les di, [bp + 6]
        add di, 4                       ; szDescription
        push cs
        pop ds
        mov si, mark
        mov cx, mark_end - mark
        cld
        rep movsb
        pop ds
        pop di
        pop si
        xor ax, ax
        pop bp
        retf 6
mark:   db MARK, 0
mark_end:
code_end:
