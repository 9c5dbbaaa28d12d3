; A test game: a counter in work RAM at $0100 that starts at 5 and falls by
; one each time A is pressed; the backdrop's red shows it. Each frame it
; also copies the byte at $00:9000 to $0110 and the same ROM byte through
; its mirror $80:9000 to $0111, and counts frames at $0104.
.p816
.smart -

counter = $0100
held    = $0102
frames  = $0104
direct  = $0110
mirror  = $0111

.segment "CODE"
reset:
    sei
    clc
    xce
    rep #$38
    .a16
    .i16
    ldx #$1FFF
    txs
    sep #$20
    .a8
    lda #$80
    sta $2100           ; forced blank
    stz $4200
    lda #5
    sta a:counter
    stz a:held
    stz a:frames
    jsr draw
    lda #$0F
    sta $2100           ; screen on, full brightness
    lda #$81
    sta $4200           ; NMI and the joypad's automatic read
main:
    wai
    bra main

nmi:
    sep #$20
    .a8
    pha
    lda $4210           ; acknowledge the NMI
wait_pad:
    lda $4212
    and #$01
    bne wait_pad        ; until the joypad is read
    lda $4219           ; high byte: B Y Select Start Up Down Left Right
    lda $4218           ; low byte: A X L R
    and #$80
    beq released
    lda a:held
    bne after
    lda #1
    sta a:held
.export lose
lose:
    dec a:counter
    bra after
released:
    stz a:held
after:
    lda f:$009000
    sta a:direct
    lda f:$809000
    sta a:mirror
    inc a:frames
    jsr draw
    pla
    rti

; The backdrop: red as bright as the counter is high.
draw:
    stz $2121
    lda a:counter
    asl
    asl
    and #$1F
    sta $2122
    stz $2122
    rts

other:
    rti

.segment "SAMPLE"
.export sample
sample:
    .byte $42

.segment "HEADER"
    .byte "CODEFORGE COUNTER    "   ; 21 bytes of title
    .byte $20                       ; LoRom, SlowRom
    .byte $00                       ; ROM only
    .byte $07                       ; 128 KiB
    .byte $00                       ; no SRAM
    .byte $01                       ; North America
    .byte $00
    .byte $00
    .word $0000, $FFFF              ; checksum complement, checksum

.segment "VECTORS"
    ; native: -, -, COP, BRK, ABORT, NMI, -, IRQ
    .word 0, 0, other, other, other, nmi, 0, other
    ; emulation: -, -, COP, -, ABORT, NMI, RESET, IRQ
    .word 0, 0, other, 0, other, other, reset, other
