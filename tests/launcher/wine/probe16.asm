; A 16-bit Windows program for Wine: calls WSAStartup of WINSOCK.DLL, as a 16-bit internet
; program does, and writes to result.txt in the current folder the description it got back: the
; mark of one of ours, or Wine's own "WinSock 2.0". DOS calls (int 21h) do the rest.
%define NE_FLAGS 0x0302                 ; a Windows program with its own data
%define NE_AUTODATA 2
%define NE_HEAP 0x400
%define NE_STACK 0x1000
%define NE_IP start
%define NE_CS 1
%define NE_SP 0
%define NE_SS 2
%include "ne.inc"

segments:
        SEGMENT CODE_START, code_end, 0x0100, code_end  ; code with relocations
        SEGMENT DATA_START, data_end, 0x0001, data_end  ; data
segments_end:
resident:
        db 7, 'PROBE16'
        dw 0
        db 0
modrefs:
        dw winsock_name - imported
modrefs_end:
imported:
        db 0
winsock_name:
        db 7, 'WINSOCK'
entries:
        db 0
entries_end:
nonresident:
        db 7, 'PROBE16'
        dw 0
        db 0
nonresident_end:

section code start=CODE_START vstart=0
start:  push ss
        pop ds
        push word 0x0101
        push ds
        push word wsadata
wsastartup:
        call 0xffff:0xffff              ; WINSOCK.115, patched by the loader
        mov dx, wsadata + 4             ; szDescription
        test ax, ax
        jz write
        mov dx, failed
write:  mov di, dx                      ; the text's length, up to its NUL
        mov cx, -1
        xor al, al
        push ds
        pop es
        repne scasb
        not cx
        dec cx
        push cx
        push dx
        mov ah, 0x3c                    ; create result.new
        xor cx, cx
        mov dx, new_name
        int 0x21
        jc fail
        mov bx, ax
        pop dx
        pop cx
        mov ah, 0x40                    ; write the text
        int 0x21
        mov ah, 0x3e                    ; close
        int 0x21
        mov ah, 0x56                    ; renamed into place, so the reader never sees half
        mov dx, new_name
        mov di, result_name
        int 0x21
        jc fail
        mov ax, 0x4c00
        int 0x21
fail:   mov ax, 0x4c01
        int 0x21
code_end:
        dw 1                            ; one relocation
        db 3, 1                         ; a far address, imported by ordinal
        dw wsastartup + 1, 1, 115

section data start=DATA_START vstart=0
new_name:       db 'result.new', 0
result_name:    db 'result.txt', 0
failed:         db 'no WSAStartup', 0
wsadata:        times 400 db 0
data_end:
