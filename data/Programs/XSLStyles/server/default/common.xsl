<?xml version="1.0" encoding="utf-8"?>
<!-- Pieces every page shares: names, dates and durations, figure tiles, the signed-in navigation. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <!-- "Фамилия Имя Отчество" of a user element; parts left empty are skipped. -->
  <xsl:template match="user" mode="full-name">
    <xsl:call-template name="name-part"><xsl:with-param name="part" select="last-name"/></xsl:call-template>
    <xsl:call-template name="name-part">
      <xsl:with-param name="part" select="first-name"/>
      <xsl:with-param name="before" select="last-name"/>
    </xsl:call-template>
    <xsl:call-template name="name-part">
      <xsl:with-param name="part" select="patronymic-name"/>
      <xsl:with-param name="before" select="last-name | first-name"/>
    </xsl:call-template>
  </xsl:template>

  <!-- Every text people typed stands in a bidi context of its own (bdi), so that direction marks in
       it turn that text only and never the words after it. A name part gets its own, after a blank
       when another part stands before it. -->
  <xsl:template name="name-part">
    <xsl:param name="part"/>
    <xsl:param name="before" select="/.."/>
    <xsl:if test="normalize-space($part)">
      <xsl:if test="$before[normalize-space()]"><xsl:text> </xsl:text></xsl:if>
      <bdi><xsl:value-of select="normalize-space($part)"/></bdi>
    </xsl:if>
  </xsl:template>

  <!-- The same for a page title, which holds no markup: the text between isolate characters. -->
  <xsl:template name="title-text">
    <xsl:param name="text"/>
    <xsl:value-of select="concat('&#x2068;', $text, '&#x2069;')"/>
  </xsl:template>

  <!-- The signed-in user's name and the links between the signed-in pages. -->
  <!-- The session's token in a form that runs a command. -->
  <xsl:template name="token-field">
    <input type="hidden" name="token" value="{$token}"/>
  </xsl:template>

  <xsl:template name="account-nav">
    <xsl:param name="current"/>
    <div class="who">
      <xsl:if test="normalize-space(user)">
        <span class="who-name"><xsl:apply-templates select="user" mode="full-name"/></span>
      </xsl:if>
      <nav aria-label="Разделы">
        <ul class="nav-links">
          <li>
            <a href="/home">
              <xsl:if test="$current = 'home'"><xsl:attribute name="aria-current">page</xsl:attribute></xsl:if>
              <xsl:text>Тесты</xsl:text>
            </a>
          </li>
          <li>
            <a href="/results">
              <xsl:if test="$current = 'results'"><xsl:attribute name="aria-current">page</xsl:attribute></xsl:if>
              <xsl:text>Результаты</xsl:text>
            </a>
          </li>
          <li><a href="/exit?{$token-query}">Выйти</a></li>
        </ul>
      </nav>
    </div>
  </xsl:template>

  <!-- Whole seconds of an element holding hour, min and sec. -->
  <xsl:template name="seconds-of">
    <xsl:param name="t"/>
    <xsl:variable name="total" select="number($t/hour) * 3600 + number($t/min) * 60 + number($t/sec)"/>
    <xsl:choose>
      <xsl:when test="$total = $total"><xsl:value-of select="$total"/></xsl:when>
      <xsl:otherwise>0</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- "25:50" or "1:05:00": the countdown script writes the same form. -->
  <xsl:template name="clock">
    <xsl:param name="seconds"/>
    <xsl:variable name="h" select="floor($seconds div 3600)"/>
    <xsl:if test="$h &gt; 0">
      <xsl:value-of select="$h"/>
      <xsl:text>:</xsl:text>
    </xsl:if>
    <xsl:value-of select="format-number(floor($seconds div 60) mod 60, '00')"/>
    <xsl:text>:</xsl:text>
    <xsl:value-of select="format-number($seconds mod 60, '00')"/>
  </xsl:template>

  <!-- A duration for people: "1 ч 02 мин", "21 мин 47 с", "5 с". -->
  <xsl:template name="duration-text">
    <xsl:param name="t"/>
    <xsl:variable name="h" select="number($t/hour)"/>
    <xsl:variable name="m" select="number($t/min)"/>
    <xsl:variable name="s" select="number($t/sec)"/>
    <xsl:choose>
      <xsl:when test="$h &gt; 0">
        <xsl:value-of select="concat($h, ' ч ', format-number($m, '00'), ' мин')"/>
      </xsl:when>
      <xsl:when test="$m &gt; 0 and $s = 0">
        <xsl:value-of select="concat($m, ' мин')"/>
      </xsl:when>
      <xsl:when test="$m &gt; 0">
        <xsl:value-of select="concat($m, ' мин ', format-number($s, '00'), ' с')"/>
      </xsl:when>
      <xsl:when test="$s = $s">
        <xsl:value-of select="concat($s, ' с')"/>
      </xsl:when>
      <xsl:otherwise>—</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- "01.03.2007, 09:05" from a begin element. -->
  <xsl:template match="begin" mode="date-text">
    <xsl:value-of select="concat(date/day, '.', date/month, '.', date/year)"/>
    <xsl:if test="time">
      <xsl:value-of select="concat(', ', time/hour, ':', time/min)"/>
    </xsl:if>
  </xsl:template>

  <!-- The text with blanks, tabs and line breaks removed at both ends (inner ones stay). -->
  <xsl:template name="trim">
    <xsl:param name="text"/>
    <xsl:variable name="core" select="normalize-space($text)"/>
    <xsl:if test="$core != ''">
      <xsl:call-template name="trim-end">
        <xsl:with-param name="text"
                        select="substring($text, string-length(substring-before($text, substring($core, 1, 1))) + 1)"/>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>

  <xsl:template name="trim-end">
    <xsl:param name="text"/>
    <xsl:variable name="last" select="substring($text, string-length($text))"/>
    <xsl:choose>
      <xsl:when test="$last = ' ' or $last = '&#9;' or $last = '&#10;' or $last = '&#13;'">
        <xsl:call-template name="trim-end">
          <xsl:with-param name="text" select="substring($text, 1, string-length($text) - 1)"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$text"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- One figure of a summary: a label over a large value (text, or markup such as an isolated mark),
       with an optional "из N" and a note. -->
  <xsl:template name="stat">
    <xsl:param name="key"/>
    <xsl:param name="label"/>
    <xsl:param name="value"/>
    <xsl:param name="of"/>
    <xsl:param name="note"/>
    <div class="stat stat-{$key}">
      <dt><xsl:value-of select="$label"/></dt>
      <dd>
        <span class="stat-value"><xsl:copy-of select="$value"/></span>
        <xsl:if test="string($of) != ''">
          <span class="stat-of"><xsl:value-of select="concat(' из ', $of)"/></span>
        </xsl:if>
        <xsl:if test="string($note) != ''">
          <xsl:text> </xsl:text>
          <span class="stat-note"><xsl:value-of select="$note"/></span>
        </xsl:if>
      </dd>
    </div>
  </xsl:template>

  <!-- The figures of a summary element, each asked for on its own so that options can pick them. -->
  <xsl:template match="questions" mode="stat">
    <xsl:call-template name="stat">
      <xsl:with-param name="key">questions</xsl:with-param>
      <xsl:with-param name="label">Отвечено вопросов</xsl:with-param>
      <xsl:with-param name="value" select="string(answered)"/>
      <xsl:with-param name="of" select="count"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="sections" mode="stat">
    <xsl:call-template name="stat">
      <xsl:with-param name="key">sections</xsl:with-param>
      <xsl:with-param name="label">Пройдено разделов</xsl:with-param>
      <xsl:with-param name="value" select="string(answered)"/>
      <xsl:with-param name="of" select="count"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="rating" mode="stat">
    <xsl:call-template name="stat">
      <xsl:with-param name="key">rating</xsl:with-param>
      <xsl:with-param name="label">Набрано баллов</xsl:with-param>
      <xsl:with-param name="value" select="string(current)"/>
      <xsl:with-param name="of" select="max"/>
      <xsl:with-param name="note" select="concat(in-percent, ' %')"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="test-time" mode="stat">
    <xsl:call-template name="stat">
      <xsl:with-param name="key">time</xsl:with-param>
      <xsl:with-param name="label">Время</xsl:with-param>
      <xsl:with-param name="value">
        <xsl:call-template name="duration-text"><xsl:with-param name="t" select="pass"/></xsl:call-template>
      </xsl:with-param>
      <xsl:with-param name="note">
        <xsl:if test="total">
          <xsl:text>лимит </xsl:text>
          <xsl:call-template name="duration-text"><xsl:with-param name="t" select="total"/></xsl:call-template>
        </xsl:if>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="mark" mode="stat">
    <xsl:call-template name="stat">
      <xsl:with-param name="key">mark</xsl:with-param>
      <xsl:with-param name="label">Оценка</xsl:with-param>
      <xsl:with-param name="value"><bdi><xsl:value-of select="."/></bdi></xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <!-- The figures of a summary picked by the page's options ("1" shows one), as a list of tiles. -->
  <xsl:template name="summary-stats">
    <xsl:param name="summary"/>
    <xsl:param name="questions"/>
    <xsl:param name="sections"/>
    <xsl:param name="rating"/>
    <xsl:param name="time"/>
    <xsl:param name="mark"/>
    <xsl:variable name="tiles">
      <xsl:if test="$questions = '1'"><xsl:apply-templates select="$summary/questions" mode="stat"/></xsl:if>
      <xsl:if test="$sections = '1'"><xsl:apply-templates select="$summary/sections" mode="stat"/></xsl:if>
      <xsl:if test="$rating = '1'"><xsl:apply-templates select="$summary/rating" mode="stat"/></xsl:if>
      <xsl:if test="$time = '1'"><xsl:apply-templates select="$summary/test-time" mode="stat"/></xsl:if>
      <xsl:if test="$mark = '1'"><xsl:apply-templates select="$summary/mark[normalize-space()]" mode="stat"/></xsl:if>
    </xsl:variable>
    <xsl:if test="string($tiles) != ''">
      <dl class="stats"><xsl:copy-of select="$tiles"/></dl>
    </xsl:if>
  </xsl:template>

</xsl:stylesheet>
