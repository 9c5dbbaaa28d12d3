; Code only pointers reach: a table of handlers read through an index the
; trace cannot bound and called through RAM it cannot follow, and a
; routine whose address only an immediate holds. Tile data after a return.
.p816
.smart
.include "vectors.inc"
.segment "CODE"
reset:
    sei
    clc
    xce
    rep #$30
    ldx #hidden
    stx $1000
    ldx $10
    lda handlers,x
    sta $1002,x
    jmp ($1002)
handlers:
    .addr handlerA, handlerB, handlerC
tiles:
    .byte $04, $00, $04, $00, $3C, $3C, $42, $42, $81, $81, $FF, $FF, $00, $00, $00, $00
handlerA:
    rep #$30
    lda #$1234
    sta $20
    rts
handlerB:
    sep #$30
    lda #$12
    sta $21
    rts
handlerC:
    sep #$20
    inc $22
    rtl
hidden:
    rep #$30
    ldx #$0010
    stx $24
    rts
vectors 0, 0, 0, 0
