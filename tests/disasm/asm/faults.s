; The trace's old faults: PHA then PLP; a WAI main loop whose widths the
; NMI handler runs with; BRK whose handler returns; code run from bank 81.
.p816
.smart
.include "vectors.inc"
.segment "CODE"
reset:
    sei
    clc
    xce
    rep #$30
    php
    sep #$30
    lda #$30
    pha
    plp
pulled:
.a8
.i8
    lda #$12
    ldx #$34
    plp
restored:
.a16
.i16
    lda #$1234
    brk $00
afterbrk:
    lda #$5678
    jml $818000
nmi:
.i16
    ldx #$8A50
    cpx #$00D8
    bpl nmidone
    stx $12
nmidone:
    rti
brkhandler:
    rti
vectors 0, brkhandler, nmi, 0
.segment "BANK81"
waitloop:
    sta $0DBE
    wai
    bra waitloop
