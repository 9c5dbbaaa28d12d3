; Jump tables: JSR (table,X) bounded by CMP #n / BCS, JMP (table,X) bounded
; by AND #mask, and one with no guard whose entries are followed while they
; point at plausible code, with tile data after it.
.p816
.smart
.include "vectors.inc"
.segment "CODE"
reset:
    sei
    clc
    xce
    rep #$30
    ldx #$1FFF
    txs
    sep #$20
main:
    lda $10
    cmp #3
    bcs main
    asl a
    tax
    jsr (states,x)
    lda $11
    and #$03
    asl a
    tax
    jmp (modes,x)
states:
    .addr stateA, stateB, stateC
stateA:
    lda #$01
    sta $20
    rts
stateB:
    rep #$20
    lda #$1234
    sta $22
    sep #$20
    rts
stateC:
    inc $24
    rts
modes:
    .addr modeA, modeB, modeC, modeD
modeA:
    stz $30
    jmp main
modeB:
    lda $12
    asl a
    tax
    jmp (free,x)
modeC:
    dec $31
    jmp main
modeD:
    lda #$FF
    sta $32
    jmp main
free:
    .addr freeA, freeB, freeC
tiles:
    .byte $00, $00, $3C, $3C, $66, $66, $7E, $7E, $04, $00, $04, $00, $18, $18, $00, $00
freeA:
    ldy #$05
    sty $40
    jmp main
freeB:
    lda #$02
    tsb $41
    jmp main
freeC:
    stz $42
    jmp main
vectors 0, 0, 0, 0
